#pragma once
// Thread pools of our own for long jobs. Qt's global pool is the one the painter borrows to fill
// large areas while a frame waits, so a file copy or a decode queued there stalls the window.
//  - io():  file copies, cache walks, reading whole files: a few threads, mostly waiting on the disk.
//  - cpu(): decoding pictures, rendering and encoding exports: one thread fewer than the cores, so
//           the user-interface thread keeps one.
// Every QtConcurrent::run/map call names one of them (scripts/scan-source.py refuses a call
// without a pool). Both are made on first use and wait for their work when the application ends.
class QThreadPool;

namespace WorkPools {
QThreadPool* io();
QThreadPool* cpu();
} // namespace WorkPools
