// Settings from outside (a link, storage, a snapshot) are checked before anything uses them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkSettings, defaultSettings, SettingsError } from '../src/settings.js';
import { encodeFragment, decodeFragment } from '../src/fragment.js';

test('settings that would write another line into a scene or a second value into i are refused', () => {
  const cases = [
    (s) => { s.sprites[0].source = 'builtin:dust\nplugin glitter'; },
    (s) => { s.sprites[0].source = 'builtin:nothing'; },
    (s) => { s.fallpetal.layers[1].picture = 'a.png\nat 0 agedfilm s,9'; },
    (s) => { s.fallpetal.layers[0].picture = 'a.png,4,b.png'; },
    (s) => { s.background.picture = '#ff0000'; },
    (s) => { s.screen.w = 8193; },
    (s) => { s.fallpetal.s[0] = 2 ** 31; },
    (s) => { s.seed = -1; },
    (s) => { s.order = ['fallpetal', 'fallpetal']; },
    (s) => { s.sprites.push({ ...s.sprites[0] }); },
  ];
  for (const change of cases) {
    const s = defaultSettings();
    change(s);
    assert.throws(() => checkSettings(s), SettingsError, change.toString());
    assert.throws(() => decodeFragment(encodeFragment(s)), SettingsError);
  }
  const good = defaultSettings();
  good.fallpetal.layers[2].picture = 'builtin:blank';
  good.sprites[0].source = 'my petal, v2.png'.replace(',', '');
  assert.deepEqual(decodeFragment(encodeFragment(good, 75)), { settings: good, tick: 75 });
});

test('cues from outside are checked: a tick in range, a plug-in, a command it knows on one line', () => {
  const bad = [
    { tick: -1, plugin: 'fallpetal', text: 'f' },
    { tick: 100000, plugin: 'fallpetal', text: 'f' },
    { tick: 1.5, plugin: 'fallpetal', text: 'f' },
    { tick: 3, plugin: 'glitter', text: 'f' },
    { tick: 3, plugin: 'agedfilm', text: 'f' },
    { tick: 3, plugin: 'fallpetal', text: 'f\nat 0 agedfilm s,9' },
    { tick: 3, plugin: 'fallpetal', text: 'effect' },
    { tick: 3, plugin: 'fallpetal', text: '' },
  ];
  for (const cue of bad) {
    const s = defaultSettings();
    s.cues.push(cue);
    assert.throws(() => checkSettings(s), SettingsError, JSON.stringify(cue));
  }
  const old = defaultSettings();
  delete old.cues;
  old.fallpetal.s = [9, 3, 1, 20, 2];
  assert.deepEqual(checkSettings(old).cues.map((c) => `${c.tick} ${c.plugin} ${c.text}`),
    ['0 agedfilm s,2,8,6,150,300,10', '0 fallpetal i,1,12,2,12,3,12', '0 fallpetal s,9,3,1,20,2', '0 fallpetal f'],
    'settings kept before the timeline become its cues at tick 0');
});
