// The timeline model on its own, without the page: cues set, moved, copied, edited and
// deleted, the ticks to step between, ramps and the ticks of a script's lines.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as T from '../src/timeline.js';

const cue = (tick, plugin, text) => ({ tick, plugin, text });
const show = (cues) => cues.map((c) => `${c.tick} ${c.plugin} ${c.text}`);

const base = [
  cue(0, 'agedfilm', 's,2,8,6,150,300,10'),
  cue(0, 'fallpetal', 'i,1,12,2,12,3,12'),
  cue(0, 'fallpetal', 's,4,2,1,14,3'),
  cue(0, 'fallpetal', 'f'),
  cue(150, 'fallpetal', 's,2,3,1,14,3'),
  cue(240, 'agedfilm', 's,3,12,10,200,300,10'),
];

test('a setting replaces its kind at its tick in place; other commands are added once, after that tick', () => {
  const cases = [
    [cue(0, 'fallpetal', 's,9,9,9,9,9'), ['0 agedfilm s,2,8,6,150,300,10', '0 fallpetal i,1,12,2,12,3,12', '0 fallpetal s,9,9,9,9,9', '0 fallpetal f']],
    [cue(0, 'fallpetal', 'e'), ['0 agedfilm s,2,8,6,150,300,10', '0 fallpetal i,1,12,2,12,3,12', '0 fallpetal s,4,2,1,14,3', '0 fallpetal f', '0 fallpetal e']],
    [cue(0, 'fallpetal', 'f'), show(base.slice(0, 4))],
    [cue(100, 'agedfilm', 's,-1'), [...show(base.slice(0, 4)), '100 agedfilm s,-1']],
    [cue(150, 'fallpetal', 'g'), [...show(base.slice(0, 4)), '150 fallpetal s,2,3,1,14,3', '150 fallpetal g']],
  ];
  for (const [added, expected] of cases) {
    const out = T.setCue(base, added);
    assert.deepEqual(show(out).slice(0, expected.length), expected, JSON.stringify(added));
  }
  assert.equal(T.setCue(base, cue(0, 'fallpetal', 'f')), base, 'a cue already there changes nothing');
  assert.equal(base.length, 6, 'the timeline given is left as it was');
});

test('cues move and copy within the timeline, a moved setting takes the place of its kind', () => {
  let out = T.moveCues(base, [4], 90);
  assert.deepEqual(show(out.cues).slice(4), ['240 agedfilm s,3,12,10,200,300,10', '240 fallpetal s,2,3,1,14,3']);
  assert.deepEqual(out.indexes, [5]);
  out = T.moveCues(base, [4], -1000);
  assert.equal(out.cues[out.indexes[0]].tick, 0, 'a move stops at tick 0');
  assert.equal(out.cues.filter((c) => c.tick === 0 && c.plugin === 'fallpetal' && c.text[0] === 's').length, 1,
    'the setting moved to tick 0 replaced the one there');
  assert.equal(T.moveCues(base, [5], 10 ** 6).cues[5].tick, T.MAX_TICK);
  out = T.copyCues(base, [4, 5], 600);
  assert.deepEqual(show(out.cues).slice(6), ['600 fallpetal s,2,3,1,14,3', '690 agedfilm s,3,12,10,200,300,10']);
  assert.deepEqual(out.indexes, [6, 7]);
  assert.deepEqual(show(T.removeCues(base, [0, 4])), show([base[1], base[2], base[3], base[5]]));
});

test('a cue edited keeps its place; made into a setting of a kind already at its tick, it replaces that one', () => {
  assert.deepEqual(show(T.editCue(base, 3, 'e')).slice(0, 4), [...show(base.slice(0, 3)), '0 fallpetal e']);
  assert.deepEqual(show(T.editCue(base, 3, 's,1,1,1,1,1')), ['0 agedfilm s,2,8,6,150,300,10', '0 fallpetal i,1,12,2,12,3,12',
    '0 fallpetal s,1,1,1,1,1', '150 fallpetal s,2,3,1,14,3', '240 agedfilm s,3,12,10,200,300,10']);
});

test('stepping by cue finds the ticks before and after, none past the ends', () => {
  assert.equal(T.nextCueTick(base, 0), 150);
  assert.equal(T.nextCueTick(base, 150), 240);
  assert.equal(T.nextCueTick(base, 240), null);
  assert.equal(T.previousCueTick(base, 240), 150);
  assert.equal(T.previousCueTick(base, 151), 150);
  assert.equal(T.previousCueTick(base, 0), null);
  assert.deepEqual(T.cueTicks(base), [0, 150, 240]);
});

test('a ramp is a staircase of s cues at the step, the last stair shorter, the steady values kept', () => {
  const ramp = T.rampCues('agedfilm', [-1, 0, 0, 0, 0, 10], [3, 12, 10, 200, 300, 4], 240, 265, 10, [5]);
  assert.deepEqual(show(ramp), ['240 agedfilm s,-1,0,0,0,0,10', '250 agedfilm s,1,5,4,80,120,10',
    '260 agedfilm s,2,10,8,160,240,10', '265 agedfilm s,3,12,10,200,300,10']);
  const falling = T.rampCues('fallpetal', [10, 2, 0, 0, 0], [2, 2, 0, 0, 0], 0, 4, 1);
  assert.deepEqual(falling.map((c) => c.text), ['s,10,2,0,0,0', 's,8,2,0,0,0', 's,6,2,0,0,0', 's,4,2,0,0,0', 's,2,2,0,0,0']);
  const timeline = T.withRamp(base, ramp);
  assert.deepEqual(show(timeline).filter((l) => l.includes('agedfilm')),
    ['0 agedfilm s,2,8,6,150,300,10', ...show(ramp)], 'the ramp replaces the film settings inside its span');
  assert.throws(() => T.rampCues('agedfilm', [0], [1], 10, 10, 1), T.TimelineError);
  assert.throws(() => T.rampCues('agedfilm', [0], [1], 0, 10, 0), T.TimelineError);
});

test('a script\'s waits give each line its tick', () => {
  const block = ['plugin fallpetal.dll', 'send fallpetal s,4,2,1,14,3', 'wait 60', '# answers', 'send fallpetal g',
    'wait 40', 'send agedfilm s,-1'].join('\n');
  const { ticks, waits } = T.lineTicks(block);
  assert.equal(waits, true);
  assert.deepEqual(ticks, [0, 0, 60, 60, 60, 100, 100]);
  assert.equal(T.lineTicks('fallpetal s,1\nfallpetal e').waits, false);
});

test('cues from outside are checked whole and sorted by tick, keeping the order within a tick', () => {
  const out = T.checkCues([cue(5, 'fallpetal', 'e'), cue(0, 'fallpetal', 's,1'), cue(5, 'fallpetal', 'f'), cue(0, 'agedfilm', 's,-1')]);
  assert.deepEqual(show(out), ['0 fallpetal s,1', '0 agedfilm s,-1', '5 fallpetal e', '5 fallpetal f']);
  for (const bad of [cue(0, 'fallpetal', 'z'), cue(0, 'agedfilm', 'i,1,1'), cue(0, 'fallpetal', 'stop'), cue(0, 'fallpetal', 's,1\r')]) {
    assert.throws(() => T.checkCues([bad]), T.TimelineError, JSON.stringify(bad));
  }
});

test('a change of the controls is the cue of its kind at the tick, made or changed; the fill box is that tick\'s f', async () => {
  const { cuesAfterChange } = await import('../src/timeline_values.js');
  const { defaultSettings } = await import('../src/settings.js');
  const before = defaultSettings();
  before.cues = base.slice();
  before.fallpetal.fill = false;  // as shown at a tick without an f
  const change = (mutate, tick) => {
    const next = JSON.parse(JSON.stringify(before));
    mutate(next);
    return show(cuesAfterChange(before, next, tick)).filter((l) => !show(base).includes(l));
  };
  assert.deepEqual(change((s) => { s.fallpetal.s[0] = 9; }, 150), ['150 fallpetal s,9,2,1,14,3'], 'changed at 150');
  assert.deepEqual(change((s) => { s.fallpetal.s[0] = 9; }, 90), ['90 fallpetal s,9,2,1,14,3'], 'made at 90');
  assert.deepEqual(change((s) => { s.agedfilm.s[1] = 30; }, 240), ['240 agedfilm s,2,30,6,150,300,10']);
  assert.deepEqual(change((s) => { s.fallpetal.fill = true; }, 90), ['90 fallpetal f']);
  assert.deepEqual(change((s) => { s.fallpetal.layers[2].on = false; }, 90), ['90 fallpetal i,1,12,2,12,-1,1']);
  const next = JSON.parse(JSON.stringify(before));
  next.fallpetal.fill = false;
  before.fallpetal.fill = true;
  assert.ok(!show(cuesAfterChange(before, next, 0)).includes('0 fallpetal f'), 'the box unchecked takes the f of its tick away');
  assert.deepEqual(cuesAfterChange(before, JSON.parse(JSON.stringify(before)), 0), before.cues, 'no change, no cue');
});
