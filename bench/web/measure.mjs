// The page's budgets, measured (not asserted): what a first visit downloads (gzipped), the time
// to the first drawn frame in headless chromium, the frames at a phone's 390 x 844 CSS pixels at
// 2x once the resolution governor settled, and the simulation frame of the node build against
// the native one.
// Usage: bench/web/run [frames [RUNS]]   (after scripts/web and the native build of preset ci;
// `frames` measures only the phone's frames, RUNS times)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { startServer, launchBrowser, openPhone } from '../../web/tests/harness.mjs';

const source = process.env.FORGELINE_SOURCE;
const page = process.env.FORGELINE_PAGE;
const median = xs => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

function pageWeight() {
  const files = ['index.html', 'page.js', 'forgeline.js', 'forgeline.wasm', 'forgeline.data',
    'manifest.webmanifest', 'sw.js', 'icon-256.png'];
  let raw = 0, gz = 0;
  for (const f of files) {
    const bytes = readFileSync(path.join(page, f));
    raw += bytes.length;
    gz += gzipSync(bytes, { level: 9 }).length;
  }
  return { rawMB: raw / 1e6, gzipMB: gz / 1e6 };
}

// Every animation frame's time, from the page's first script on.
function recordFrames() {
  window.frameTimes = [];
  const tick = t => {
    window.frameTimes.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// The phone's frames while the first-loop script plays: when the governor settles (the last
// scale change before 4 s without one), then the intervals of the 10 s after that.
async function steadyFrames(browser, origin) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  await context.addInitScript(recordFrames);
  const phone = await openPhone(browser, origin + '/?fresh&script=/fixtures/factory_first_loop.txt', { context });
  const stats = () => phone.page.evaluate(() => window.forgeline.stats());
  const start = performance.now();
  const changes = [];
  let scale = (await stats()).scale, lastChange = start;
  while (performance.now() - lastChange < 4000 && performance.now() - start < 60000) {
    await phone.page.waitForTimeout(100);
    const now = await stats();
    if (now.scale === scale) continue;
    scale = now.scale;
    lastChange = performance.now();
    changes.push([+((lastChange - start) / 1000).toFixed(1), +scale.toFixed(3)]);
  }
  const from = await phone.page.evaluate(() => window.frameTimes.length);
  const measuredFrom = performance.now();
  const changesWhileMeasured = [];
  while (performance.now() - measuredFrom < 10000) {
    await phone.page.waitForTimeout(100);
    const now = await stats();
    if (now.scale === scale) continue;
    scale = now.scale;
    changesWhileMeasured.push([+((performance.now() - start) / 1000).toFixed(1), +scale.toFixed(3)]);
  }
  const times = await phone.page.evaluate(n => window.frameTimes.slice(n), from);
  const end = await stats();
  await context.close();
  const intervals = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  const at = q => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))];
  return {
    settledAfterS: changes.length ? changes.at(-1)[0] : 0,
    scaleChanges: changes,
    changesWhileMeasured,
    steadyFrames: intervals.length,
    steadyMedianMs: +at(0.5).toFixed(1),
    steadyP99Ms: +at(0.99).toFixed(1),
    steadyMaxMs: +intervals.at(-1).toFixed(1),
    scaleAtEnd: +end.scale.toFixed(3),
    bufferAtEnd: `${end.width}x${end.height}`,
    frameWorkMs: end.frameMs,
  };
}

async function browserFigures() {
  const { server, origin } = await startServer();
  const browser = await launchBrowser();
  const first = [];
  for (let i = 0; i < 5; ++i) {
    const phone = await openPhone(browser, origin + '/?fresh');
    first.push(await phone.page.evaluate(() => window.forgeline.firstFrameMs()));
    await phone.ctx.close();
  }
  const frames = await steadyFrames(browser, origin);
  await browser.close();
  server.close();
  return { firstFrameMs: median(first), firstFrameAllMs: first.map(Math.round), ...frames };
}

function wallSeconds(command, seconds) {
  const args = ['sim', '--fresh', '--quiet', '--seconds', String(seconds), '--script',
    path.join(source, 'scenes/fixtures/factory_first_loop.txt')];
  const t0 = performance.now();
  execFileSync(command[0], [...command.slice(1), ...args], { env: { ...process.env, FORGELINE_AUDIO: 'off' } });
  return (performance.now() - t0) / 1000;
}

function simFrame() {
  const web = ['node', path.join(source, 'build/web-sim/forgeline.js')];
  const native = [process.env.FORGELINE_NATIVE];
  const per = cmd => median([0, 1, 2].map(() => (wallSeconds(cmd, 600) - wallSeconds(cmd, 10)) / (590 * 60) * 1e3));
  const webMs = per(web), nativeMs = per(native);
  return { nodeFrameMs: webMs, nativeFrameMs: nativeMs, ratio: webMs / nativeMs };
}

const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
if (process.argv[2] === 'frames') {
  // The frames alone, `runs` times (default 1), one browser each.
  const runs = Number(process.argv[3] || 1);
  for (let i = 0; i < runs; ++i) {
    const { server, origin } = await startServer();
    const browser = await launchBrowser();
    const before = load();
    const frames = await steadyFrames(browser, origin);
    await browser.close();
    server.close();
    console.log(JSON.stringify({ load: before, loadAfter: load(), ...frames }));
  }
} else {
  console.log(JSON.stringify({ load: load(), ...pageWeight(), ...simFrame(), ...(await browserFigures()) }, null, 2));
}
