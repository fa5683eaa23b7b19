// The page's budgets, measured (not asserted): what a first visit downloads (gzipped), the time
// to the first drawn frame in headless chromium, the frame at a phone's 390 x 844 CSS pixels at
// 2x, and the simulation frame of the node build against the native one.
// Usage: bench/web/run   (after scripts/web and the native build of preset ci)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { startServer, launchBrowser, openPhone, tap, waitFrame } from '../../web/tests/harness.mjs';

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

async function browserFigures() {
  const { server, origin } = await startServer();
  const browser = await launchBrowser();
  const first = [];
  for (let i = 0; i < 5; ++i) {
    const phone = await openPhone(browser, origin + '/?fresh');
    first.push(await phone.page.evaluate(() => window.forgeline.firstFrameMs()));
    await phone.ctx.close();
  }
  const phone = await openPhone(browser, origin + '/?fresh');
  await waitFrame(phone, 75);
  await tap(phone, 195, 422);
  const samples = [];
  for (let i = 0; i < 20; ++i) {
    await phone.page.waitForTimeout(500);
    samples.push(await phone.page.evaluate(() => window.forgeline.stats()));
  }
  await browser.close();
  server.close();
  return {
    firstFrameMs: median(first),
    firstFrameAllMs: first.map(Math.round),
    frameWorkMs: median(samples.map(s => s.frameMs)),
    animationFrameMs: median(samples.filter(s => s.intervalMs > 0).map(s => s.intervalMs)),
    scaleAtEnd: samples.at(-1).scale,
    bufferAtEnd: `${samples.at(-1).width}x${samples.at(-1).height}`,
  };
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

const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(JSON.stringify({ load, ...pageWeight(), ...simFrame(), ...(await browserFigures()) }, null, 2));
