// The "i" command the page writes for each way of switching petal layers off, and the set-up
// the Script panel lists for the game.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { petalLoadCommand, gameScript, gameScriptText } from '../src/commands.js';
import { clearSpriteNumber } from '../src/clear_pictures.js';
import { defaultSettings, checkSettings } from '../src/settings.js';

const layers = (kind, on, pictures = ['a.png', 'b.png', 'c.png']) => ({
  kind,
  layers: on.map((o, k) => ({ on: o, sprite: k + 1, picture: pictures[k], cells: 4 })),
});

test('petal layers on and off, as sprite numbers and as files', () => {
  const cases = [
    [layers('sprites', [true, true, true]), 'i,1,4,2,4,3,4'],
    [layers('sprites', [true, false, true]), 'i,1,4,-1,1,3,4'],
    // Layer 0 off keeps the effect on with the clear sprite (here number 11).
    [layers('sprites', [false, false, true]), 'i,11,1,-1,1,3,4'],
    [layers('files', [true, true, true]), 'i,a.png,4,b.png,4,c.png,4'],
    [layers('files', [true, false, false]), 'i,a.png,4'],
    [layers('files', [true, true, false]), 'i,a.png,4,b.png,4'],
    [layers('files', [true, false, true]), 'i,a.png,4,studio-clear.bmp,1,c.png,4'],
    [layers('files', [false, true, false]), 'i,studio-clear.bmp,1,b.png,4'],
    [layers('files', [false, false, false]), 'i,studio-clear.bmp,1'],
    // A layer on without a picture is a layer without one.
    [layers('files', [true, true, true], ['a.png', '', 'c.png']), 'i,a.png,4,studio-clear.bmp,1,c.png,4'],
  ];
  for (const [fp, expected] of cases) assert.equal(petalLoadCommand(fp, 11), expected, JSON.stringify(fp.layers.map((l) => l.on)));
});

test('the clear sprite takes a number no sprite of the stage has', () => {
  const s = defaultSettings();
  assert.equal(clearSpriteNumber(s), 11);
  s.sprites = [{ number: 2147483647, cells: 1, source: 'builtin:dust' }, { number: 0, cells: 1, source: 'builtin:dust' }];
  assert.equal(clearSpriteNumber(s), 1);
  s.sprites = [];
  assert.equal(clearSpriteNumber(s), 1);
});

// The settings with the cues of their values at tick 0, as settings kept before the timeline.
const withCues = (s) => {
  const copy = JSON.parse(JSON.stringify(s));
  delete copy.cues;
  return checkSettings(copy);
};

test('the set-up lists sprites, plug-in loads and commands in order, and marks what the game lacks', () => {
  const s = defaultSettings();
  s.order = ['fallpetal', 'agedfilm'];
  s.agedfilm.everyDraw = 1;
  const entries = gameScript(withCues(s));
  assert.deepEqual(entries.filter((e) => e.kind !== 'note').map((e) => e.text), [
    'sprite 1 12 builtin:petal-large', 'sprite 2 12 builtin:petal-medium', 'sprite 3 12 builtin:petal-small',
    'sprite 10 4 builtin:dust', 'plugin fallpetal.dll', 'plugin agedfilm.dll 1',
    'send fallpetal i,1,12,2,12,3,12', 'send fallpetal s,4,2,1,14,3', 'send fallpetal f',
    'send agedfilm s,2,8,6,150,300,10']);
  assert.match(entries[0].text, /seed is the page's/);
  // Every built-in picture is marked; the commands naming sprite numbers are not.
  assert.deepEqual(entries.filter((e) => e.mark).map((e) => e.text), entries.filter((e) => e.text.includes('builtin:')).map((e) => e.text));
  // Sprites nothing draws are left out: with the film off and petals from files, none.
  s.agedfilm.on = false;
  s.fallpetal.kind = 'files';
  s.fallpetal.layers = [{ on: false, sprite: 1, picture: '', cells: 1 }, { on: true, sprite: 2, picture: 'leaf.png', cells: 4 },
    { on: true, sprite: 3, picture: 'builtin:petal-small', cells: 12 }];
  const text = gameScriptText(gameScript(withCues(s)));
  assert.deepEqual(text.split('\n').filter((l) => !l.startsWith('#')), [
    'plugin fallpetal.dll', 'send fallpetal i,studio-clear.bmp,1,leaf.png,4,builtin:petal-small,12',
    'send fallpetal s,4,2,1,14,3', 'send fallpetal f']);
  assert.match(text, /# builtin:petal-small: the studio's own pictures; give picture files of your game\n# studio-clear\.bmp \(in the scene zip: put it in the game folder\)/);
  // With host sprites, layer 0 off loads the clear picture into the clear sprite.
  s.fallpetal.kind = 'sprites';
  assert.deepEqual(gameScript(withCues(s)).filter((e) => e.kind === 'sprite').map((e) => e.text),
    ['sprite 2 12 builtin:petal-medium', 'sprite 3 12 builtin:petal-small', 'sprite 11 1 studio-clear.png']);
});
