// What the page asks of the phone: a start without the network after the first visit, vibration
// on the game's pulses while the setting is on, and sound from the first tap, silent while hidden.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  servePageToOneBrowser, startServer, openPhone, dump, waitFrame, framesLater, tap, nativeDump,
  sourceDir,
} from './harness.mjs';

const shared = servePageToOneBrowser();

const phoneContext = () => shared.browser.newContext({
  viewport: { width: 180, height: 320 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
});

test('after a first visit the page starts with its server gone', async () => {
  const own = await startServer();
  const context = await phoneContext();
  let phone = await openPhone(shared.browser, own.origin + '/?fresh', { context });
  // The worker activates once it holds every file of the build.
  await phone.page.evaluate(() => navigator.serviceWorker.ready);
  await phone.page.close();
  own.server.closeAllConnections();
  await new Promise(resolve => own.server.close(resolve));

  phone = await openPhone(shared.browser, own.origin + '/?fresh', { context });
  await framesLater(phone, 30);
  assert.equal(await phone.page.evaluate(() => navigator.serviceWorker.controller !== null), true,
    'the service worker served the page');
  assert.deepEqual(phone.errors, []);
  await context.close();
});

test('vibration follows the game\'s pulses while the setting is on, and stops with it', async () => {
  const context = await phoneContext();
  await context.addInitScript(() => {
    window.vibrations = [];
    navigator.vibrate = ms => window.vibrations.push(ms) > 0;
  });
  const script = 'fixtures/factory_vibration_off.txt';
  const phone = await openPhone(shared.browser, `${shared.origin}/?fresh&script=/${script}`, { context });
  await waitFrame(phone, 560);  // the last pulse (dropped) at frame 540
  const state = await dump(phone);
  const native = nativeDump(['--fresh', '--seconds', String(state.frame / 60), '--script',
    path.join(sourceDir, 'scenes', script)]);
  const haptics = stats => Object.fromEntries(Object.entries(stats).filter(([k]) => k.startsWith('haptics.')));
  assert.deepEqual(haptics(state.stats), haptics(native.stats), 'the pulses native fires');
  assert.equal(state.prefs.Vibration.value, 0, 'the switch is off');
  assert.ok(state.stats['haptics.dropped'] >= 6, 'pulses fired while off');
  // Four light pulses (wood picked up) and the gear's selection pulse, each a vibration of its
  // kind's length; none after the switch.
  assert.deepEqual(await phone.page.evaluate(() => window.vibrations), [10, 10, 10, 10, 5]);
  assert.deepEqual(phone.errors, []);
  await context.close();
});

// The page hidden or shown, as the browser tells it (headless chromium never hides a page).
function setHidden(phone, hidden) {
  return phone.page.evaluate(value => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (value ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('the sound starts at the first tap, is heard, and stops while the page is hidden', async () => {
  const context = await phoneContext();
  await context.addInitScript(() => {
    // A phone's browser starts audio contexts suspended until the player touches the page;
    // headless chromium lets them run at once.
    const Base = window.AudioContext;
    window.AudioContext = class extends Base {
      constructor(...options) {
        super(...options);
        this.suspend();
      }
    };
    // A probe beside every connection to the speakers: the loudest sample of its last 2048.
    const probes = [];
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        const probe = this.context.createAnalyser();
        probe.fftSize = 2048;
        connect.call(this, probe);
        probes.push(probe);
      }
      return connect.call(this, target, ...rest);
    };
    window.loudest = () => Math.max(0, ...probes.map(probe => {
      const samples = new Float32Array(probe.fftSize);
      probe.getFloatTimeDomainData(samples);
      return Math.max(...samples.map(Math.abs));
    }));
  });
  const phone = await openPhone(shared.browser, `${shared.origin}/?fresh`, { context });
  const audio = () => phone.page.evaluate(() => window.forgeline.audio());
  await waitFrame(phone, 75);
  const before = await audio();
  assert.ok(before.contexts.length > 0, 'the game opened its audio');
  assert.deepEqual(before.contexts, before.contexts.map(() => 'suspended'), 'no sound before a tap');

  await tap(phone, phone.width / 2, phone.height / 2);
  await phone.page.waitForFunction(() => window.forgeline.audio().contexts.every(s => s === 'running') &&
    window.loudest() > 0.01, null, { timeout: 10000, polling: 100 });
  const playing = await audio();
  assert.ok(playing.playing > 0, `OpenAL sources playing (${playing.playing})`);

  await setHidden(phone, true);
  await phone.page.waitForFunction(() => window.forgeline.audio().contexts.every(s => s === 'suspended'),
    null, { timeout: 5000, polling: 50 });
  const hiddenAt = (await dump(phone)).frame;
  await new Promise(resolve => setTimeout(resolve, 300));
  assert.equal((await dump(phone)).frame, hiddenAt, 'the game stands still while hidden');

  await setHidden(phone, false);
  await phone.page.waitForFunction(() => window.forgeline.audio().contexts.every(s => s === 'running'),
    null, { timeout: 5000, polling: 50 });
  await framesLater(phone, 10);
  assert.deepEqual(phone.errors, []);
  await context.close();
});
