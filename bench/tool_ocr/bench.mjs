// Song-list reading: the service's POST /v1/tools/ocr (warm worker, uploads untimed) against
// tesseract with chi_sim on the same 20 generated screenshots, both pinned to the same 2 cores.
// Accuracy = titles read exactly as one line (white space ignored on both sides).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

import { startService } from '../common/service_client.mjs';

const [bin, tools] = process.argv.slice(2);
const { default: sharp } = await import(pathToFileURL(path.join(tools, 'node_modules/sharp/lib/index.js')).href);
const cpus = process.env.CPUS || '0,1';

const pool = ['晴天', '后来', '小幸运', '平凡之路', '光年之外', '起风了', '稻香', '夜空中最亮的星', '南山南', '成都',
  '告白气球', '演员', '体面', '年少有为', '追光者', '匆匆那年', '十年', '红豆', '童话', '遇见', '倔强', '突然好想你',
  '浮夸', '富士山下', '喜欢你', '海阔天空', '光辉岁月', '青花瓷', '七里香', '简单爱', '可惜没如果', '修炼爱情',
  '那些年', '小情歌', '私奔到月球', '孤勇者', '漠河舞厅', '错位时空', '大鱼', '消愁', '像鱼', '少年', '风继续吹',
  '万里', '晚风心里吹', '白月光与朱砂痣', '下山', '星辰大海', '热爱105度的你', '我们的歌'];
const themes = [['#ffffff', '#222222'], ['#f7f3ea', '#3a2f23'], ['#1f2430', '#f0f0f0'], ['#fdeff4', '#5a2740']];

function screenshot(index) {
  const titles = [];
  for (let i = 0; i < 8; ++i) titles.push(pool[(index * 7 + i * 3) % pool.length]);
  const [bg, ink] = themes[index % themes.length];
  const size = 30 + (index % 4) * 3;
  const rowH = size * 2.2;
  const w = 720, h = Math.round(rowH * titles.length + 160);
  let svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}"><rect width="${w}" height="${h}" fill="${bg}"/>`;
  svg += `<text x="40" y="70" font-family="Noto Sans CJK SC" font-weight="bold" font-size="40" fill="${ink}">我的歌单</text>`;
  titles.forEach((t, i) => {
    svg += `<text x="${60 + (index % 3) * 20}" y="${150 + i * rowH}" font-family="Noto Sans CJK SC" font-size="${size}" fill="${ink}">${t}</text>`;
  });
  svg += '</svg>';
  return { titles, svg };
}

const strip = (s) => s.replace(/\s+/g, '');
const score = (titles, lines) => {
  const got = new Set(lines.map(strip));
  return titles.filter((t) => got.has(strip(t))).length;
};

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mivora-bench-ocr-'));
const cases = [];
for (let i = 0; i < 20; ++i) {
  const { titles, svg } = screenshot(i);
  const file = path.join(dir, `list${i}.png`);
  await sharp(Buffer.from(svg)).png().toFile(file);
  cases.push({ titles, file });
}

const service = await startService(bin, [], cpus);
try {
  const user = await service.login('13800003001');
  const keys = [];
  for (const c of cases) keys.push(await service.upload(user, c.file, fs.readFileSync(c.file)));
  // Warm the worker: its models load on the first job.
  const warm = await service.api('POST', '/v1/tools/ocr', { fileUrl: keys[0] }, user.token);
  if (warm.code !== 0) throw new Error('ocr failed: ' + JSON.stringify(warm));

  let oursHits = 0, peerHits = 0, total = 0, oursSeconds = 0, peerSeconds = 0;
  for (let i = 0; i < cases.length; ++i) {
    const c = cases[i];
    total += c.titles.length;
    let t = process.hrtime.bigint();
    const r = await service.api('POST', '/v1/tools/ocr', { fileUrl: keys[i] }, user.token);
    oursSeconds += Number(process.hrtime.bigint() - t) / 1e9;
    oursHits += score(c.titles, (r.data?.result?.words_result || []).map((w) => w.words || ''));
    t = process.hrtime.bigint();
    const text = execFileSync('taskset', ['-c', cpus, 'tesseract', c.file, '-', '-l', 'chi_sim'], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    peerSeconds += Number(process.hrtime.bigint() - t) / 1e9;
    peerHits += score(c.titles, text.split('\n'));
  }
  const ours = oursHits / total, peer = peerHits / total;
  const oursMean = oursSeconds / cases.length, peerMean = peerSeconds / cases.length;
  console.log(`titles: ${total} in ${cases.length} screenshots`);
  console.log(`accuracy ours: ${ours.toFixed(3)}  tesseract: ${peer.toFixed(3)}`);
  console.log(`mean seconds ours: ${oursMean.toFixed(3)}  tesseract: ${peerMean.toFixed(3)}`);
  console.log(`ratio ocr/tesseract: ${(oursMean / peerMean).toFixed(2)} (target <= 4)`);
  process.exitCode = ours >= 0.85 && ours > peer ? 0 : 1;
} finally {
  service.stop();
  fs.rmSync(dir, { recursive: true, force: true });
}
