// The simulation compiled for the page, run under node, against the native build: for each
// fixture script the same stored keys (money, payments, purchases, levels) and the same service
// counts (pickups, haptic pulses, sounds) at every sampled frame, the same objects (dummies and
// pickups made and destroyed), and positions within float noise. The largest position
// difference is printed: it is where the page's and the machine's float libraries part.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';

const source = process.env.FORGELINE_SOURCE;
const native = process.env.FORGELINE_NATIVE;
const nodeSim = path.join(source, 'build/web-sim/forgeline.js');

const fixtures = [
  { script: 'factory_first_loop.txt', seconds: 70, every: 1 },
  { script: 'carry_walk.txt', scene: 'carry.json', seconds: 9, every: 0.1 },
  { script: 'sales_loop.txt', scene: 'sales.json', seconds: 40, every: 0.5 },
  { script: 'upgrades_buy.txt', scene: 'upgrades.json', seconds: 7, every: 0.1 },
  { script: 'screens_walkthrough.txt', scene: 'screens.json', seconds: 10, every: 0.1 },
];

function series(command, fixture) {
  const args = ['sim', '--fresh', '--quiet', '--seconds', String(fixture.seconds), '--dump-every',
    String(fixture.every), '--dump', '-', '--script', path.join(source, 'scenes/fixtures', fixture.script)];
  if (fixture.scene) args.push('--scene', path.join(source, 'scenes/fixtures', fixture.scene));
  const out = execFileSync(command[0], [...command.slice(1), ...args],
    { encoding: 'utf8', maxBuffer: 1 << 30, env: { ...process.env, FORGELINE_AUDIO: 'off' } });
  return out.trim().split('\n').map(line => JSON.parse(line));
}

// The timings of the stats are wall-clock figures of the machine: not part of the game.
const gameStats = stats => Object.fromEntries(Object.entries(stats).filter(([k]) => !k.endsWith('Ms')));

for (const fixture of fixtures) {
  test(`node runs ${fixture.script} as the native build does`, () => {
    const web = series(['node', nodeSim], fixture);
    const ref = series([native], fixture);
    assert.equal(web.length, ref.length);
    let worst = 0, worstWhere = '';
    for (let i = 0; i < ref.length; ++i) {
      const a = web[i], b = ref[i];
      assert.equal(a.frame, b.frame);
      assert.deepEqual(a.prefs, b.prefs, `stored keys at frame ${b.frame}`);
      assert.deepEqual(gameStats(a.stats), gameStats(b.stats), `service counts at frame ${b.frame}`);
      assert.deepEqual(a.objects.map(o => o.path), b.objects.map(o => o.path), `objects at frame ${b.frame}`);
      for (let j = 0; j < b.objects.length; ++j) {
        const p = a.objects[j].position, q = b.objects[j].position;
        if (!p || !q) continue;
        const d = Math.max(...p.map((v, k) => Math.abs(v - q[k])));
        if (d > worst) { worst = d; worstWhere = `${b.objects[j].path} at frame ${b.frame}`; }
      }
    }
    console.log(`${fixture.script}: ${ref.length} dumps alike; largest position difference ` +
      `${worst.toExponential(2)}${worst ? ' (' + worstWhere + ')' : ''}`);
    assert.ok(worst < 1e-3, `positions part by ${worst} at ${worstWhere}`);
  });
}
