// Tool worker of the stand-in service: background removal and text recognition on the CPU.
// The service starts it with the data folder as its only argument and sends one JSON job per line
// on stdin; every answer is one JSON line on stdout with the job's id. Models load once, at start;
// nothing is fetched from the network. Files outside the data folder are refused.
import fs from 'node:fs/promises';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath, pathToFileURL } from 'node:url';

import Ocr from '@gutenye/ocr-node';
import { removeBackground } from '@imgly/background-removal-node';
import sharp from 'sharp';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(process.argv[2] || '.');
const maxSide = 2048;
const minConfidence = 0.5;
// The service's thumbnail budget: larger pictures are never decoded (the service refuses them first).
const maxInputPixels = 16_000_000;

// One picture at a time, nothing kept between jobs: the worker's memory is the models and one job.
sharp.cache(false);
sharp.concurrency(1);

// The background model's files ship inside the package; point it there so it never downloads.
const mattingConfig = {
  publicPath: pathToFileURL(path.join(here, 'node_modules/@imgly/background-removal-node/dist/')).href,
  model: 'medium',
  output: { format: 'image/png' },
};

function inside(file) {
  const resolved = path.resolve(file);
  return resolved.startsWith(root + path.sep);
}

function send(message) {
  process.stdout.write(JSON.stringify(message) + '\n');
}

// The picture scaled to at most maxSide a side, as PNG bytes. Decoding reads the rows in order and
// shrinks on load where the format allows it (JPEG, WebP), so the whole source is never held at once.
async function scaled(file) {
  return sharp(file, { limitInputPixels: maxInputPixels, sequentialRead: true })
    .rotate()
    .resize({ width: maxSide, height: maxSide, fit: 'inside', withoutEnlargement: true })
    .png()
    .toBuffer();
}

// Rows top to bottom (centres within half a box height share a row), left to right in a row.
export function readingOrder(lines) {
  const boxes = lines.map((line) => {
    const xs = line.box.map((p) => p[0]);
    const ys = line.box.map((p) => p[1]);
    const top = Math.min(...ys);
    const bottom = Math.max(...ys);
    return { text: line.text, left: Math.min(...xs), cy: (top + bottom) / 2, h: bottom - top };
  });
  boxes.sort((a, b) => a.cy - b.cy);
  const rows = [];
  for (const box of boxes) {
    const row = rows[rows.length - 1];
    if (row && Math.abs(box.cy - row.cy) <= Math.max(box.h, row.h) / 2) {
      row.items.push(box);
    } else {
      rows.push({ cy: box.cy, h: box.h, items: [box] });
    }
  }
  return rows.flatMap((row) => row.items.sort((a, b) => a.left - b.left).map((b) => b.text));
}

let ocr;

async function runOcr(job) {
  const png = await scaled(job.input);
  const tmp = path.join(path.dirname(job.output), `.ocr-${process.pid}-${job.id}.png`);
  await fs.writeFile(tmp, png);
  try {
    const lines = await ocr.detect(tmp);
    const kept = lines.filter((l) => l.box && l.mean >= minConfidence && l.text.trim() !== '');
    return { words: readingOrder(kept) };
  } finally {
    await fs.rm(tmp, { force: true });
  }
}

async function runMatting(job) {
  const png = await scaled(job.input);
  const blob = await removeBackground(new Blob([png], { type: 'image/png' }), mattingConfig);
  const bytes = Buffer.from(await blob.arrayBuffer());
  await fs.writeFile(job.output, bytes);
  return { size: bytes.length };
}

async function handle(line) {
  let job;
  try {
    job = JSON.parse(line);
  } catch {
    return;
  }
  const id = job.id;
  try {
    if (job.op === 'ping') return send({ id, ok: true });
    if (typeof job.input !== 'string' || !inside(job.input)) throw new Error('input outside the data folder');
    if (typeof job.output !== 'string' || !inside(job.output)) throw new Error('output outside the data folder');
    if (job.op === 'ocr') return send({ id, ok: true, ...(await runOcr(job)) });
    if (job.op === 'matting') return send({ id, ok: true, ...(await runMatting(job)) });
    throw new Error('unknown op');
  } catch (e) {
    send({ id, ok: false, error: String(e && e.message ? e.message : e) });
  }
}

async function main() {
  ocr = await Ocr.create();
  // Runs ahead of the first job: they load the models and warm the code paths a picture of
  // ordinary size takes, so the first real job costs what later ones do.
  const disc = '<svg width="1024" height="1024"><circle cx="512" cy="512" r="300" fill="#e84c3d"/></svg>';
  const probe = await sharp({ create: { width: 1024, height: 1024, channels: 3, background: '#808080' } })
    .composite([{ input: Buffer.from(disc) }])
    .png()
    .toBuffer();
  for (let i = 0; i < 2; i++) {
    await removeBackground(new Blob([probe], { type: 'image/png' }), mattingConfig);
  }
  send({ ready: true });
  // One job at a time: the service queues them.
  const rl = readline.createInterface({ input: process.stdin });
  for await (const line of rl) await handle(line);
  process.exit(0);
}

main().catch((e) => {
  process.stderr.write(`tool worker failed to start: ${e && e.stack ? e.stack : e}\n`);
  process.exit(1);
});
