// The progress store on IndexedDB: what a browser killed mid-game leaves, and a stored file that
// is not a store.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import {
  servePageToOneBrowser, launchKillableBrowser, openPhone, dump, waitFrame, storeFiles, putStoreFile,
  nativeDump, sourceDir,
} from './harness.mjs';

const shared = servePageToOneBrowser();

const upgrades = 'scene=fixtures/upgrades.json&script=/fixtures/upgrades_buy.txt';
const frameOf = async phone => (await phone.page.evaluate(() => window.forgeline.stats())).frame;
const storeNotices = phone => phone.messages.filter(m => /progress file/.test(m));

test('a browser killed while the game pays into a zone keeps one whole frame at most a second old', async () => {
  const profile = await mkdtemp(path.join(os.tmpdir(), 'forgeline-profile-'));
  let chrome = await launchKillableBrowser(profile);
  try {
    // The upgrades fixture leaves its money in the store (its last purchase is at 4.4 s).
    let phone = await openPhone(chrome.browser, `${shared.origin}/?${upgrades}`, { context: chrome.context });
    await waitFrame(phone, 5 * 60);
    const money = (await dump(phone)).prefs.TotalMoney.value;
    assert.equal(await phone.page.evaluate(() => window.forgeline.flush()), true);
    await phone.page.close();

    // The factory's second set takes 10 of it every frame for eight seconds: money and payment
    // say which frame a store holds, and their sum whether it holds one frame whole.
    phone = await openPhone(chrome.browser, `${shared.origin}/?script=/fixtures/factory_set2_zone.txt`,
      { context: chrome.context });
    await waitFrame(phone, 300);
    const paying = await dump(phone);
    const paidBefore = paying.prefs.cnvsset2pay.value;
    assert.ok(paidBefore > 0 && paidBefore < 5000, `the zone is being paid (${paidBefore} so far)`);
    const payStart = paying.frame - paidBefore / 10;  // the frame before its first 10
    await waitFrame(phone, 420);
    const killedAt = await frameOf(phone);
    await chrome.kill();

    chrome = await launchKillableBrowser(profile);
    phone = await openPhone(chrome.browser, `${shared.origin}/`, { context: chrome.context });
    const kept = (await dump(phone)).prefs;
    assert.deepEqual(storeNotices(phone), [], 'the store reads as a store');
    assert.equal(kept.TotalMoney.value + kept.cnvsset2pay.value, money,
      'money and payment of one frame (no frame torn)');
    const keptFrame = payStart + kept.cnvsset2pay.value / 10;
    const lost = killedAt - keptFrame;
    console.log(`killed at frame ${killedAt}; the store held frame ${keptFrame} (${lost} frames lost)`);
    assert.ok(kept.cnvsset2pay.value > paidBefore, 'the store was written while the game played');
    assert.ok(lost <= 60, `at most a second of play lost, not ${lost} frames`);
    assert.deepEqual(phone.errors, []);
  } finally {
    await chrome.kill();
    await rm(profile, { recursive: true, force: true });
  }
});

test('a stored file that is not a store is kept aside as on the desktop, said once, and the game starts fresh', async () => {
  const context = await shared.browser.newContext({ viewport: { width: 180, height: 320 } });
  // Any document of the page's origin reaches its IndexedDB.
  const blank = await context.newPage();
  await blank.goto(shared.origin + '/manifest.webmanifest');
  const broken = [...Buffer.from('SQLite format 3\0')];
  for (let i = 0; i < 4080; ++i) broken.push((i * 37 + 11) & 0xff);
  await putStoreFile(blank, '/store/progress.sqlite', broken);
  await blank.close();

  let phone = await openPhone(shared.browser, `${shared.origin}/?scene=fixtures/sales.json`, { context });
  const notices = storeNotices(phone);
  assert.equal(notices.length, 1, `one notice, not ${JSON.stringify(notices)}`);
  const said = /^warning: \/store\/progress\.sqlite is not a valid progress file \(.+\); kept it as (\/store\/progress\.sqlite\.broken-\d{8}-\d{6}(?:-\d+)?) and started with fresh progress$/
    .exec(notices[0]);
  assert.ok(said, `the desktop's notice and name: ${notices[0]}`);
  const keptAs = said[1];
  const state = await dump(phone);
  const fresh = nativeDump(['--fresh', '--scene', path.join(sourceDir, 'scenes/fixtures/sales.json'),
    '--seconds', String(state.frame / 60)]);
  assert.deepEqual(state.prefs, fresh.prefs, 'fresh progress');
  assert.equal(await phone.page.evaluate(() => window.forgeline.flush()), true);
  let files = await storeFiles(phone.page);
  assert.deepEqual(files[keptAs], broken, 'the unreadable file is kept byte for byte');
  assert.deepEqual(files['/store/progress.sqlite'].slice(0, 16), [...Buffer.from('SQLite format 3\0')]);
  assert.notDeepEqual(files['/store/progress.sqlite'], broken, 'a new store in its place');
  await phone.page.close();

  // The next start reads the new store and says nothing.
  phone = await openPhone(shared.browser, `${shared.origin}/?scene=fixtures/sales.json`, { context });
  assert.deepEqual(storeNotices(phone), []);
  files = await storeFiles(phone.page);
  assert.deepEqual(Object.keys(files).filter(f => f.includes('.broken-')), [keptAs]);
  assert.deepEqual(phone.errors, []);
  await context.close();
});
