// What the page's tests share: a static server for the built page (and the source tree's
// fixtures at /fixtures/), Debian's chromium headless as a phone, touches through the DevTools
// protocol, and reading the game's state through window.forgeline.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';
import { before, after } from 'node:test';

const { chromium } = await import(process.env.FORGELINE_PLAYWRIGHT);

export const pageDir = process.env.FORGELINE_PAGE;
export const sourceDir = process.env.FORGELINE_SOURCE;
export const nativeForgeline = process.env.FORGELINE_NATIVE;

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.txt': 'text/plain', '.data': 'application/octet-stream',
};

// Serves the page folder at / and scenes/fixtures at /fixtures/ on a free port of 127.0.0.1.
export async function startServer() {
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let root = pageDir;
    let name = decodeURIComponent(url.pathname);
    if (name.startsWith('/fixtures/')) {
      root = path.join(sourceDir, 'scenes', 'fixtures');
      name = name.slice('/fixtures'.length);
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

const chromiumPath = () => execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

function browserArgs() {
  // Chromium refuses to run as root with its sandbox; elsewhere the sandbox stays on.
  const args = ['--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: browserArgs() });
}

// The page's server and one browser for a test file's tests: started before the first, closed
// after the last. The tests read `shared.origin` and `shared.browser`.
export function servePageToOneBrowser() {
  const shared = {};
  before(async () => {
    Object.assign(shared, await startServer());
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// Chromium on a profile folder that outlives it, in a process group of its own, so that a test
// can end it as a phone's system ends a browser: at once, with no pagehide and no last flush.
// `context` is the profile's (what it stores is on disk); kill() ends every process of the group.
export async function launchKillableBrowser(profileDir) {
  const child = spawn(chromiumPath(), [...browserArgs(), '--headless', '--mute-audio', '--no-first-run',
    '--no-default-browser-check', '--disable-background-networking', '--disable-component-update',
    '--window-size=180,320', '--remote-debugging-port=0', `--user-data-dir=${profileDir}`, 'about:blank'],
  { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise(resolve => child.once('exit', resolve));
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    child.stderr.on('data', chunk => {
      text += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (found) resolve(found[1]);
    });
    exited.then(() => reject(new Error('chromium ended before it listened: ' + text)));
  });
  child.stderr.resume();
  const browser = await chromium.connectOverCDP(endpoint);
  return {
    browser,
    context: browser.contexts()[0],
    async kill() {
      if (child.exitCode === null && child.signalCode === null) process.kill(-child.pid, 'SIGKILL');
      await exited;
      // Its other processes (the storage service among them) end a moment later: a browser
      // started on the profile before then would find IndexedDB locked.
      for (const end = Date.now() + 5000; Date.now() < end;) {
        try {
          process.kill(-child.pid, 0);
        } catch {
          break;
        }
        await new Promise(resolve => setTimeout(resolve, 20));
      }
    },
  };
}

// A phone: 390 x 844 CSS pixels at 2x (unless asked otherwise), touch, mobile viewport.
export async function openPhone(browser, url, { width = 390, height = 844, scale = 2, context } = {}) {
  const ctx = context || await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
  });
  const page = await ctx.newPage();
  const errors = [];
  const messages = [];  // every console line
  // Errors, and WebGL's complaints (a call it refused), which it gives as warnings.
  page.on('console', m => {
    messages.push(m.text());
    if (m.type() === 'error' || /^WebGL: /.test(m.text())) errors.push(m.text());
  });
  page.on('pageerror', e => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.forgeline && window.forgeline.firstFrameMs() !== null,
    null, { timeout: 60000 });
  const cdp = await ctx.newCDPSession(page);
  return { ctx, page, cdp, errors, messages, width, height };
}

export function dump(phone) {
  return phone.page.evaluate(() => window.forgeline.dump());
}

export function object(state, objectPath) {
  const found = state.objects.find(o => o.path === objectPath);
  if (!found) throw new Error('no object ' + objectPath + ' in the dump');
  return found;
}

// Waits until the game's frame counter passes `frame`.
export async function waitFrame(phone, frame, timeout = 240000) {
  await phone.page.waitForFunction(f => window.forgeline.stats().frame >= f, frame,
    { timeout, polling: 100 });
}

export async function framesLater(phone, frames) {
  const now = (await phone.page.evaluate(() => window.forgeline.stats())).frame;
  await waitFrame(phone, now + frames);
}

// Touches, CSS pixels, each point with its id: touchStart and touchMove list the fingers down,
// touchEnd the fingers it lifts (none: all).
export function touch(phone, type, points) {
  return phone.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(p => ({ x: p.x, y: p.y, id: p.id ?? 0 })),
  });
}

export async function tap(phone, x, y) {
  await touch(phone, 'touchStart', [{ x, y }]);
  await touch(phone, 'touchEnd', []);
}

export function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// `forgeline sim` of the native build: the dump after `seconds` of the fresh game.
export function nativeDump(args) {
  const out = execFileSync(nativeForgeline, ['sim', '--quiet', '--dump', '-', ...args],
    { encoding: 'utf8', maxBuffer: 256 << 20, env: { ...process.env, FORGELINE_AUDIO: 'off' } });
  return JSON.parse(out);
}

// The page's store folder as IndexedDB holds it (emscripten's IDBFS: a database named after the
// mount point, a record per path in its object store "FILE_DATA", the file's bytes in
// `contents`): path -> bytes, for every file.
export function storeFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/store');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const files = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) {
        db.close();
        resolve(files);
        return;
      }
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          resolve(files);
          return;
        }
        if (at.value.contents) files[at.key] = Array.from(at.value.contents);
        at.continue();
      };
    };
  }));
}

// Writes a file into the page's store folder on IndexedDB as IDBFS would (before the game
// starts, for a store the game has never seen).
export function putStoreFile(page, file, bytes) {
  return page.evaluate(({ file, bytes }) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/store', 21);  // IDBFS's database version
    open.onupgradeneeded = () => {
      const store = open.result.createObjectStore('FILE_DATA');
      store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const write = db.transaction('FILE_DATA', 'readwrite');
      write.objectStore('FILE_DATA').put(
        { timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes) }, file);
      write.oncomplete = () => {
        db.close();
        resolve();
      };
      write.onerror = () => reject(write.error);
    };
  }), { file, bytes });
}
