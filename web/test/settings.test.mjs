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
  assert.deepEqual(decodeFragment(encodeFragment(good)), good);
});
