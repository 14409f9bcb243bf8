// The "i" command the page writes for each way of switching petal layers off.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { petalLoadCommand, scriptSequence } from '../src/commands.js';
import { defaultSettings } from '../src/settings.js';

const layers = (kind, on, pictures = ['a.png', 'b.png', 'c.png']) => ({
  kind,
  layers: on.map((o, k) => ({ on: o, sprite: k + 1, picture: pictures[k], cells: 4 })),
});

test('petal layers on and off, as sprite numbers and as files', () => {
  const cases = [
    [layers('sprites', [true, true, true]), 'i,1,4,2,4,3,4'],
    [layers('sprites', [true, false, true]), 'i,1,4,-1,1,3,4'],
    // Layer 0 off keeps the effect on with a sprite the stage does not hold.
    [layers('sprites', [false, false, true]), 'i,2147483647,1,-1,1,3,4'],
    [layers('files', [true, true, true]), 'i,a.png,4,b.png,4,c.png,4'],
    [layers('files', [true, false, false]), 'i,a.png,4'],
    [layers('files', [true, true, false]), 'i,a.png,4,b.png,4'],
    [layers('files', [true, false, true]), 'i,a.png,4,builtin:blank,12,c.png,4'],
    [layers('files', [false, true, false]), 'i,builtin:blank,12,b.png,4'],
    [layers('files', [false, false, false]), 'i,builtin:blank,12'],
    // A layer on without a picture is a layer without one.
    [layers('files', [true, true, true], ['a.png', '', 'c.png']), 'i,a.png,4,builtin:blank,12,c.png,4'],
  ];
  for (const [fp, expected] of cases) assert.equal(petalLoadCommand(fp), expected, JSON.stringify(fp.layers.map((l) => l.on)));
});

test('the script sequence follows the drawing order and leaves out plug-ins that are off', () => {
  const s = defaultSettings();
  s.order = ['fallpetal', 'agedfilm'];
  s.agedfilm.everyDraw = 1;
  assert.deepEqual(scriptSequence(s).map((l) => `${l.plugin}:${l.text}`), [
    'fallpetal:fallpetal', 'fallpetal:i,1,12,2,12,3,12', 'fallpetal:s,4,2,1,14,3', 'fallpetal:f',
    'agedfilm:agedfilm 1', 'agedfilm:s,2,8,6,150,300,10']);
  s.fallpetal.on = false;
  s.fallpetal.fill = false;
  assert.deepEqual(scriptSequence(s).map((l) => l.text), ['agedfilm 1', 's,2,8,6,150,300,10']);
});
