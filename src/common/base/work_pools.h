#pragma once
// Thread pools of our own for long jobs. Qt's global pool is the one the painter borrows to fill
// large areas while a frame waits, so a file copy or a decode queued there stalls the window.
//  - io():    file copies, cache walks, reading whole files: a few threads, mostly waiting on the disk.
//  - cpu():   decoding pictures, rendering and encoding exports: one thread fewer than the cores, so
//             the user-interface thread keeps one.
//  - frame(): the element layers a frame (or an export's frame) waits for, and the pictures they
//             need: Qt's global pool itself. Qt splits a large fill over that pool and waits for
//             the parts, unless the filling thread is one of its own; a layer drawn in another pool
//             hands every fill to this one and sleeps, so layers are drawn here. Short jobs only.
// Every QtConcurrent::run/map call names one of them (scripts/scan-source.py refuses a call
// without a pool). io and cpu are made on first use and wait for their work when the application
// ends.
class QThreadPool;

namespace WorkPools {
QThreadPool* io();
QThreadPool* cpu();
QThreadPool* frame();
// Whether the calling thread is one of frame()'s.
bool inFrame();
} // namespace WorkPools
