// The studio's settings: everything that decides what the stage shows, as one plain object
// that goes into the address, local storage, snapshots and the undo history. The scene is the
// stage's set-up (screen, background, sprites, the plug-ins loaded, seed, rate) and the
// timeline of cues (`cues`, see timeline.js), which holds every command the plug-ins are
// sent. The plug-ins' values beside them (`fallpetal.s`, `agedfilm.s`, …) are what the cues
// set up to the playhead, for the controls (timeline_values.js).
import { checkCues, TimelineError } from './timeline.js';
import { setupCommands } from './commands.js';
import { CLEAR_FILE } from './clear_pictures.js';

export const SETTINGS_VERSION = 1;

// The engine's common screen sizes, offered as choices; any W x H in 2..8192 is allowed.
export const SCREEN_SIZES = [
  [640, 480], [800, 600], [1024, 768], [1280, 720], [1280, 960], [1600, 900], [1920, 1080],
];
export const MIN_SIDE = 2;
export const MAX_SIDE = 8192;

export const BUILTIN_SHEETS = ['petal-large', 'petal-medium', 'petal-small', 'dust'];

export const PLUGINS = ['fallpetal', 'agedfilm'];

// How a background picture is placed on the screen, as a scene's background line says.
export const BACKGROUND_FITS = ['stretch', 'fit', 'fill'];

export function defaultSettings() {
  return {
    v: SETTINGS_VERSION,
    screen: { w: 1280, h: 720 },
    background: { kind: 'builtin', color: '#305070', picture: '', fit: 'stretch' },
    sprites: [
      { number: 1, cells: 12, source: 'builtin:petal-large' },
      { number: 2, cells: 12, source: 'builtin:petal-medium' },
      { number: 3, cells: 12, source: 'builtin:petal-small' },
      { number: 10, cells: 4, source: 'builtin:dust' },
    ],
    order: ['agedfilm', 'fallpetal'],
    fallpetal: {
      on: true,
      kind: 'sprites',
      layers: [
        { on: true, sprite: 1, picture: '', cells: 12 },
        { on: true, sprite: 2, picture: '', cells: 12 },
        { on: true, sprite: 3, picture: '', cells: 12 },
      ],
      s: [4, 2, 1, 14, 3],
      fill: true,
    },
    agedfilm: { on: true, everyDraw: 0, s: [2, 8, 6, 150, 300, 10] },
    seed: 12345,
    rate: 30,
    cues: [
      { tick: 0, plugin: 'agedfilm', text: 's,2,8,6,150,300,10' },
      { tick: 0, plugin: 'fallpetal', text: 'i,1,12,2,12,3,12' },
      { tick: 0, plugin: 'fallpetal', text: 's,4,2,1,14,3' },
      { tick: 0, plugin: 'fallpetal', text: 'f' },
    ],
  };
}

// The cues of settings kept before the timeline: the set-up commands of their values at tick 0.
function cuesOfValues(s) {
  const setup = setupCommands(s);
  return s.order.flatMap((name) => setup[name].map((text) => ({ tick: 0, plugin: name, text })));
}

const INT32_MIN = -2147483648;
const INT32_MAX = 2147483647;

export function isInt32(value) {
  return Number.isInteger(value) && value >= INT32_MIN && value <= INT32_MAX;
}

// A setting that fails its check: the message is what the page shows.
export class SettingsError extends Error {}

function need(condition, message) {
  if (!condition) throw new SettingsError(message);
}

function int32List(list, length, what) {
  need(Array.isArray(list) && list.length === length && list.every(isInt32),
       `${what} must be ${length} whole numbers in the 32-bit range`);
  return list.slice();
}

// Checks a settings object taken from outside (the address, storage, a snapshot) and answers
// a clean copy; anything missing or out of range throws a SettingsError.
export function checkSettings(raw) {
  need(raw && typeof raw === 'object', 'the settings are not an object');
  need(raw.v === SETTINGS_VERSION, `unknown settings version ${raw.v}`);
  const s = defaultSettings();
  const { w, h } = raw.screen || {};
  need(Number.isInteger(w) && Number.isInteger(h) && w >= MIN_SIDE && w <= MAX_SIDE &&
       h >= MIN_SIDE && h <= MAX_SIDE, `the screen size must be ${MIN_SIDE}..${MAX_SIDE} on each side`);
  s.screen = { w, h };
  const bg = raw.background || {};
  need(['builtin', 'color', 'picture'].includes(bg.kind), 'unknown background kind');
  need(typeof bg.color === 'string' && /^#[0-9a-f]{6}$/i.test(bg.color), 'the background colour must be #rrggbb');
  need(typeof bg.picture === 'string' && (bg.picture === '' || pictureNameOk(bg.picture, [])),
       'the background picture must be a name');
  // Settings from before the fit was a choice stretch the picture, as fxpreview does by default.
  const fit = bg.fit === undefined ? 'stretch' : bg.fit;
  need(BACKGROUND_FITS.includes(fit), 'the background fit must be stretch, fit or fill');
  s.background = { kind: bg.kind, color: bg.color.toLowerCase(), picture: bg.picture, fit };
  need(Array.isArray(raw.sprites) && raw.sprites.length <= 64, 'the sprites must be a list of at most 64');
  const numbers = new Set();
  s.sprites = raw.sprites.map((sp) => {
    need(sp && isInt32(sp.number), 'a sprite number must be a 32-bit whole number');
    need(!numbers.has(sp.number), `sprite ${sp.number} is given twice`);
    numbers.add(sp.number);
    need(Number.isInteger(sp.cells) && sp.cells >= 1 && sp.cells <= 4096, 'a sprite has 1..4096 cells');
    need(typeof sp.source === 'string' && pictureNameOk(sp.source, BUILTIN_SHEETS), 'a sprite needs a picture');
    return { number: sp.number, cells: sp.cells, source: sp.source };
  });
  need(Array.isArray(raw.order) && raw.order.length === 2 && PLUGINS.every((p) => raw.order.includes(p)),
       'the plug-in order must name both plug-ins once');
  s.order = raw.order.slice();
  const fp = raw.fallpetal || {};
  need(typeof fp.on === 'boolean' && typeof fp.fill === 'boolean', 'fallpetal on/fill must be true or false');
  need(['sprites', 'files'].includes(fp.kind), 'fallpetal pictures come from sprites or files');
  need(Array.isArray(fp.layers) && fp.layers.length === 3, 'fallpetal has three layers');
  s.fallpetal = {
    on: fp.on,
    kind: fp.kind,
    fill: fp.fill,
    layers: fp.layers.map((l) => {
      need(l && typeof l.on === 'boolean' && isInt32(l.sprite) && typeof l.picture === 'string' &&
           (l.picture === '' || pictureNameOk(l.picture, [...BUILTIN_SHEETS, 'blank'])) && isInt32(l.cells),
           'a fallpetal layer is on/off, a sprite, a picture and cells');
      return { on: l.on, sprite: l.sprite, picture: l.picture, cells: l.cells };
    }),
    s: int32List(fp.s, 5, 'the five fallpetal values'),
  };
  const af = raw.agedfilm || {};
  need(typeof af.on === 'boolean' && isInt32(af.everyDraw), 'agedfilm on and its every-draw flag');
  s.agedfilm = { on: af.on, everyDraw: af.everyDraw, s: int32List(af.s, 6, 'the six agedfilm values') };
  need(Number.isInteger(raw.seed) && raw.seed >= 0 && raw.seed <= 0xffffffff, 'the seed must be 0..4294967295');
  s.seed = raw.seed;
  need(Number.isInteger(raw.rate) && raw.rate >= 1 && raw.rate <= 100, 'the tick rate must be 1..100 ticks a second');
  s.rate = raw.rate;
  try {
    s.cues = raw.cues === undefined ? cuesOfValues(s) : checkCues(raw.cues);
  } catch (e) {
    if (e instanceof TimelineError) throw new SettingsError(e.message);
    throw e;
  }
  return s;
}

// A picture name as the page hands it to the plug-ins and writes it into a scene: one line,
// no commas (the "i" command splits on them), and a "builtin:" name only for a built-in sheet.
const SAFE_NAME = /^[^\x00-\x1f,]{1,120}$/;
function pictureNameOk(name, builtins) {
  if (name.startsWith('builtin:')) return builtins.includes(name.slice(8));
  return SAFE_NAME.test(name) && !name.startsWith('#');
}

// The picture files the settings use, without the built-in ones: the background, the sprites
// and the petal layers' files (only while fallpetal is on: a plug-in that is off uses none).
export function picturesNamed(s) {
  const names = [];
  if (s.background.kind === 'picture') names.push(s.background.picture);
  for (const sp of s.sprites) names.push(sp.source);
  if (s.fallpetal.on && s.fallpetal.kind === 'files') {
    for (const l of s.fallpetal.layers) if (l.on && l.picture) names.push(l.picture);
  }
  // Every "i" of the timeline with picture files loads them at its tick.
  for (const c of s.fallpetal.on ? s.cues || [] : []) {
    if (c.plugin !== 'fallpetal' || c.text[0] !== 'i') continue;
    const entries = c.text.slice(2).split(',');
    if (entries.every((e) => /^-?\d*$/.test(e))) continue;
    for (let k = 0; k < entries.length; k += 2) if (entries[k] && entries[k] !== CLEAR_FILE) names.push(entries[k]);
  }
  return [...new Set(names.filter((n) => !n.startsWith('builtin:')))];
}

export function cloneSettings(s) {
  return JSON.parse(JSON.stringify(s));
}

export function sameSettings(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}
