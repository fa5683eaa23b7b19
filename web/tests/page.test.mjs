// The page in Debian's chromium, headless, as a phone (touch, mobile viewport, 2x pixels).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  servePageToOneBrowser, openPhone, dump, object, waitFrame, framesLater, touch, tap, distance,
  nativeDump, sourceDir,
} from './harness.mjs';
import path from 'node:path';

const shared = servePageToOneBrowser();

const active = (state, p) => object(state, p).activeInHierarchy;

test('the page starts without console errors, the first tap starts the game and a drag walks the worker', async () => {
  const phone = await openPhone(shared.browser, shared.origin + '/?fresh');
  await waitFrame(phone, 75);  // the start screen takes taps once its entry is over (about 1 s)
  let state = await dump(phone);
  assert.equal(active(state, '/Canvas/StartScreen'), true, 'the start screen waits for a tap');
  const start = object(state, '/Player').position;

  await tap(phone, phone.width / 2, phone.height / 2);
  await framesLater(phone, 90);  // the start screen's exit, then the joystick is live
  state = await dump(phone);
  assert.equal(active(state, '/Canvas/StartScreen'), false, 'the first tap started the game');

  // A drag up from the middle pushes the floating joystick forward for a second.
  const x = phone.width / 2, y = phone.height * 0.6;
  await touch(phone, 'touchStart', [{ x, y }]);
  for (let i = 1; i <= 10; ++i) await touch(phone, 'touchMove', [{ x, y: y - 8 * i }]);
  await framesLater(phone, 60);
  await touch(phone, 'touchEnd', []);
  await framesLater(phone, 5);
  state = await dump(phone);
  const moved = distance(start, object(state, '/Player').position);
  assert.ok(moved > 2, `the worker walked ${moved.toFixed(2)} m under the drag`);
  assert.deepEqual(phone.errors, []);
  await phone.ctx.close();
});

test('a second finger taps the settings gear while the joystick thumb keeps the worker walking', async () => {
  // Small enough that software WebGL keeps the rate: a lowered resolution re-lays the canvas out,
  // and a press in that very frame meets the old layout.
  const phone = await openPhone(shared.browser, shared.origin + '/?fresh', { width: 270, height: 480 });
  await waitFrame(phone, 75);
  await tap(phone, phone.width / 2, phone.height / 2);
  await framesLater(phone, 90);  // the start screen's exit, then the joystick is live
  const thumb = { id: 1, x: phone.width / 2, y: phone.height * 0.7 };
  await touch(phone, 'touchStart', [thumb]);
  for (let i = 1; i <= 10; ++i) await touch(phone, 'touchMove', [{ ...thumb, y: thumb.y - 8 * i }]);
  const held = { ...thumb, y: thumb.y - 80 };
  await framesLater(phone, 20);
  let state = await dump(phone);
  assert.equal(active(state, '/Canvas/Joystick/Background'), true, 'the joystick shows under the thumb');
  const panelBefore = object(state, '/Canvas/Settings/Panel').position[1];
  const walking = object(state, '/Player').position;

  // The gear sits at (110, 1810) of the 1080 x 1920 canvas, origin bottom-left.
  const gear = { id: 2, x: phone.width * 110 / 1080, y: phone.height * (1920 - 1810) / 1920 };
  await touch(phone, 'touchStart', [held, gear]);
  await touch(phone, 'touchEnd', [gear]);
  await framesLater(phone, 60);
  state = await dump(phone);
  assert.notEqual(object(state, '/Canvas/Settings/Panel').position[1], panelBefore,
    'the settings panel slides open');
  assert.equal(active(state, '/Canvas/Joystick/Background'), true, 'the thumb still holds the joystick');
  assert.ok(distance(walking, object(state, '/Player').position) > 1, 'the worker kept walking');
  await touch(phone, 'touchEnd', []);
  assert.deepEqual(phone.errors, []);
  await phone.ctx.close();
});

test('the first-loop script earns in the page what the native build earns at the same frame', async () => {
  // Small and at 1x (the game, not the pixels, is under test), 9:16 as the script's screen.
  const phone = await openPhone(shared.browser,
    shared.origin + '/?fresh&script=/fixtures/factory_first_loop.txt',
    { width: 180, height: 320, scale: 1 });
  await waitFrame(phone, 4260);  // the 500 of the first dummy is picked up at about 68 s
  const page = await dump(phone);
  const native = nativeDump(['--fresh', '--seconds', String(page.frame / 60), '--script',
    path.join(sourceDir, 'scenes/fixtures/factory_first_loop.txt')]);
  assert.equal(native.frame, page.frame);
  assert.equal(page.prefs.TotalMoney.value, native.prefs.TotalMoney.value);
  assert.ok(page.prefs.TotalMoney.value >= 500, 'the loop earned the first dummy\'s money');
  assert.deepEqual(page.prefs, native.prefs, 'every stored key as native');
  assert.deepEqual(phone.errors, []);
  await phone.ctx.close();
});

test('a reload keeps the money, the upgrades, the hired helper and a bought zone', async () => {
  const context = await shared.browser.newContext({
    viewport: { width: 270, height: 480 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  const upgrades = 'scene=fixtures/upgrades.json';
  let phone = await openPhone(shared.browser, `${shared.origin}/?${upgrades}&script=/fixtures/upgrades_buy.txt`,
    { context });
  await waitFrame(phone, 7 * 60);
  const bought = (await dump(phone)).prefs;
  assert.ok(bought.Set1BatteryLvl.value >= 2 && bought.HelperPiece.value >= 1, 'the script bought upgrades');
  const saved = await phone.page.evaluate(() => window.forgeline.flush());
  assert.equal(saved, true, 'the store reached IndexedDB');
  await phone.page.close();

  phone = await openPhone(shared.browser, `${shared.origin}/?${upgrades}`, { context });
  const kept = (await dump(phone)).prefs;
  for (const key of ['TotalMoney', 'Set1BatteryLvl', 'Set2PanelLvl', 'PlayerCapacity', 'HelperPiece'])
    assert.deepEqual(kept[key], bought[key], key + ' survives the reload');
  await phone.page.close();

  // The sales fixture's "arm3" zone, bought with that money, stays bought: paid in full, the zone
  // gone from the floor and welding arm 3 at work.
  const sales = 'scene=fixtures/sales.json';
  phone = await openPhone(shared.browser, `${shared.origin}/?${sales}&script=/fixtures/sales_zone_buy.txt`,
    { context });
  await waitFrame(phone, 200);
  assert.equal((await dump(phone)).prefs.arm3pay.value, 1000, 'the script bought the zone');
  assert.equal(await phone.page.evaluate(() => window.forgeline.flush()), true);
  await phone.page.close();

  phone = await openPhone(shared.browser, `${shared.origin}/?${sales}`, { context });
  const state = await dump(phone);
  assert.equal(state.prefs.arm3pay.value, state.prefs.arm3price.value, 'the zone is paid in full');
  assert.equal(state.prefs.TotalMoney.value, bought.TotalMoney.value - 1000, 'the zone\'s price was paid once');
  assert.equal(active(state, '/Arm3Zone'), false, 'the bought zone is off the floor');
  assert.equal(active(state, '/Line/WeldArm3'), true, 'what it bought is there');
  assert.equal(state.prefs.HelperPiece.value, bought.HelperPiece.value, 'the helper is still hired');
  assert.deepEqual(phone.errors, []);
  await context.close();
});
