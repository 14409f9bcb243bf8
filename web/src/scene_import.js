// A scene file (fxpreview's format, as the page exports it) read into the page's settings:
// the stage, every command line as a cue of the timeline, and the tick to show. What the page
// cannot show, a plug-in it has not got, is listed line by line, never dropped silently. The
// commands get the notes of the command checker, through the face.
import { defaultSettings, checkSettings, picturesNamed, SettingsError, MIN_SIDE, MAX_SIDE, PLUGINS, BACKGROUND_FITS } from './settings.js';
import { checkCue, TimelineError, sortCues } from './timeline.js';
import { valuesAt } from './timeline_values.js';
import { CLEAR_SPRITE_FILE } from './clear_pictures.js';

export class SceneError extends Error {}

// "background FIT PICTURE": the fit word, then the picture's name.
const FIT_AND_PICTURE = new RegExp(`^(${BACKGROUND_FITS.join('|')})\\s+(.+)$`);

// A piece of the file in a message, cut short: a line may be a megabyte long.
const cut = (text) => (text.length > 40 ? `${text.slice(0, 40)}…` : text);

function whole(text, lo, hi, what, where) {
  if (!/^-?\d+$/.test(text || '') || Number(text) < lo || Number(text) > hi) {
    throw new SceneError(`${where}: ${what} '${cut(text || '')}' is not a whole number in ${lo}..${hi}`);
  }
  return Number(text);
}

// Splits off the first `count` blank-separated words; the rest of the line is the last field.
function fields(line, count) {
  const words = [];
  let rest = line.trim();
  for (let k = 0; k < count; k++) {
    const m = /^(\S+)\s*(.*)$/.exec(rest);
    if (!m) break;
    words.push(m[1]);
    rest = m[2];
  }
  return { words, rest };
}

// Reads the scene's lines into what the page shows. `reader` is a Face (ReadInt and the
// checker). Answers { settings (the timeline in settings.cues), tick, unshown: [text],
// notes: [text], pictures: [names of picture files the settings need] }; throws a
// SceneError for a line the previewer would refuse too.
export function readScene(text, sceneName, reader) {
  const s = defaultSettings();
  s.fallpetal.on = false;
  s.agedfilm.on = false;
  s.fallpetal.fill = false;
  s.sprites = [];
  const order = [];
  const unshown = [];
  const at = [];
  let ticks = null;
  let frames = [];
  let sawScreen = false;
  let sawSeed = false;
  let sawBackground = false;
  const lines = String(text).replace(/^\uFEFF/, '').split(/\r?\n/);
  lines.forEach((raw, index) => {
    const where = `${sceneName}:${index + 1}`;
    const line = raw.trim();
    if (!line || line.startsWith('#')) return;
    const { words: [word, ...args], rest } = fields(line, 1);
    if (word === 'screen') {
      const [w, h] = rest.split(/\s+/);
      s.screen = { w: whole(w, MIN_SIDE, MAX_SIDE, 'screen width', where), h: whole(h, MIN_SIDE, MAX_SIDE, 'screen height', where) };
      sawScreen = true;
    } else if (word === 'background') {
      if (sawBackground) throw new SceneError(`${where}: a second 'background' line`);
      sawBackground = true;
      let picture = rest;
      const mode = FIT_AND_PICTURE.exec(rest);
      if (mode) {
        picture = mode[2];
        s.background.fit = mode[1];
      }
      if (picture === 'builtin:landscape') s.background.kind = 'builtin';
      else if (/^#[0-9a-f]{6}$/i.test(picture)) s.background = { ...s.background, kind: 'color', color: picture.toLowerCase() };
      else s.background = { ...s.background, kind: 'picture', picture };
    } else if (word === 'sprite') {
      const f = fields(rest, 2);
      const number = whole(f.words[0], -2147483648, 2147483647, 'sprite number', where);
      const cells = whole(f.words[1], 1, 4096, 'cell count', where);
      if (!f.rest) throw new SceneError(`${where}: the sprite has no picture`);
      // The studio's own clear sprite comes back by itself.
      if (f.rest !== CLEAR_SPRITE_FILE) s.sprites.push({ number, cells, source: f.rest });
    } else if (word === 'plugin') {
      const f = fields(rest, 1);
      const name = f.words[0];
      if (!PLUGINS.includes(name)) {
        unshown.push(`line ${index + 1}: “${line}”: the page has only fallpetal and agedfilm`);
        return;
      }
      order.push(name);
      s[name].on = true;
      if (name === 'agedfilm') s.agedfilm.everyDraw = f.rest ? reader.readArguments(`a,${f.rest}`, 1).values[0] : 0;
    } else if (word === 'ticks') ticks = whole(rest, 1, 100000, 'ticks', where);
    else if (word === 'rate') s.rate = whole(rest, 1, 100, 'rate', where);
    else if (word === 'seed') {
      s.seed = whole(rest, 0, 4294967295, 'seed', where);
      sawSeed = true;
    } else if (word === 'frames') frames = frames.concat(rest.split(/[\s,]+/).filter(Boolean).map((t) => whole(t, 0, 100000, 'frame tick', where)));
    else if (word === 'output') { /* the page saves with its own buttons */ } else if (word === 'paints') {
      if (rest.trim() !== '1') unshown.push(`line ${index + 1}: “${line}”: the page paints once a tick (the tick's last paint is its frame)`);
    } else if (word === 'at') {
      const f = fields(rest, 2);
      const tick = whole(f.words[0], 0, 100000, 'tick', where);
      at.push({ line: index + 1, tick, plugin: f.words[1], command: f.rest, text: line });
    } else throw new SceneError(`${where}: '${cut(word)}' is not a scene line`);
  });
  if (!sawScreen) throw new SceneError(`${sceneName}: no 'screen' line: this is not a scene`);
  if (!order.length) throw new SceneError(`${sceneName}: no 'plugin' line: this is not a scene`);
  for (const name of PLUGINS) if (!order.includes(name)) order.push(name);
  s.order = order;
  const notes = sawSeed ? [] : [`no seed line: the page plays it with its own seed, ${s.seed}`];
  s.cues = readCues(s, at, reader, unshown, notes);
  const last = frames.length ? Math.max(...frames) : 0;
  const tick = ticks === null ? last : Math.min(last, ticks - 1);
  let checked;
  try {
    checked = valuesAt(checkSettings(s), tick, reader);
  } catch (e) {
    if (e instanceof SettingsError) throw new SceneError(`${sceneName}: ${e.message}`);
    throw e;
  }
  return { settings: checked, tick, unshown, notes, pictures: picturesNamed(checked) };
}

// The "at" lines, each a cue of the timeline in the order of its tick (lines of one tick in
// the order of the file, as the previewer sends them), with the checker's notes.
function readCues(base, at, reader, unshown, notes) {
  const cues = [];
  for (const c of at) {
    if (!base[c.plugin] || !base[c.plugin].on) {
      unshown.push(`line ${c.line}: “${cut(c.text)}”: ${c.plugin} is not loaded by a plugin line the page takes`);
      continue;
    }
    try {
      cues.push(checkCue({ tick: c.tick, plugin: c.plugin, text: c.command }));
    } catch (e) {
      if (!(e instanceof TimelineError)) throw e;
      const why = reader.checkCommand(c.plugin, c.command)[0] || e.message;
      unshown.push(`line ${c.line}: “${cut(c.text)}”: ${why}; the plug-in does nothing with it`);
      continue;
    }
    for (const finding of reader.checkCommand(c.plugin, c.command)) notes.push(`line ${c.line}: ${c.plugin} ${cut(c.command)}: ${finding}`);
  }
  return sortCues(cues);
}
