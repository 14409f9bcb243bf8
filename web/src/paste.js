// A pasted block of script lines turned into settings and commands. The values are read by
// the plug-ins' own reader through the face (fx_read_arguments); paste_lines.js decides which
// lines are commands, this file what their values mean for the controls.
import { cloneSettings } from './settings.js';
import { CLEAR_FILE, clearSpriteNumber } from './clear_pictures.js';
import { commandLines } from './paste_lines.js';
import { isAction } from './stage.js';

const INT32_MAX = 2147483647;
const INT32_MIN = -2147483648;

export class PasteError extends Error {}

// A command in a note, cut short: a pasted line may be thousands of characters long.
const NOTE_COMMAND = 60;
export const cutCommand = (text) => (text.length > NOTE_COMMAND ? `${text.slice(0, NOTE_COMMAND)}… (${text.length} characters)` : text);

const saturate = (v) => Math.max(INT32_MIN, Math.min(INT32_MAX, v));

// Reads a block. Answers { settings, actions: [{plugin, text}], asks: [...], notes: [...],
// commands: every command taken, in order, [{line, plugin, text}],
// ignored: [{line, text, why}] }, or throws a PasteError (nothing changes) when the block is
// too big to be a script or no line of it is a command. `reader` is a Face.
export function readPastedBlock(block, settings, reader) {
  let lines;
  try {
    lines = commandLines(block);
  } catch (e) {
    throw new PasteError(e.message);
  }
  const { taken, ignored } = lines;
  // A plug-in named with a letter it does not know: the checker says why it is ignored.
  for (const i of ignored) {
    if (i.plugin) i.why = reader.checkCommand(i.plugin, i.command)[0] || i.why;
  }
  if (!taken.length) {
    throw new PasteError(`no line of the pasted text is a command for fallpetal or agedfilm (${ignored.length} ` +
                         'lines left out); write the plug-in\'s name before each command, e.g. “fallpetal s,4,2,1,14,3”');
  }
  const next = cloneSettings(settings);
  const notes = [];
  const actions = [];
  const asks = [];
  for (const { line, plugin, command } of taken) {
    const where = `line ${line}`;
    // How the plug-in reads the line where that differs from how it looks: the command
    // checker's findings, one note each.
    for (const finding of reader.checkCommand(plugin, command)) notes.push(`${where}: ${plugin} ${cutCommand(command)}: ${finding}`);
    if (applySetting(plugin, command, next, reader, where, notes)) continue;
    if (isAction(plugin, command)) actions.push({ line, plugin, text: command });
    else asks.push({ line, plugin, text: command });
  }
  const commands = taken.map(({ line, plugin, command }) => ({ line, plugin, text: command }));
  return { settings: next, actions, asks, notes, ignored, taken: taken.length, commands };
}

// A command that sets values (agedfilm's s, fallpetal's s, t and i) applied to the settings
// `next`; answers false for any other command.
export function applySetting(plugin, command, next, reader, where = '', notes = []) {
  const letter = command[0];
  if (plugin === 'agedfilm') readFilm(command, next, reader);
  else if (letter === 's') readPetalSettings(command, next, reader);
  else if (letter === 't') readPetalChange(command, next, reader, where, notes);
  else if (letter === 'i') readPetalLoad(command, next, reader, where, notes);
  else return false;
  return true;
}

function readFilm(command, next, reader) {
  next.agedfilm.s = reader.readArguments(command, 6).values;
}

// The controls show what the values act as: an interval or speed below 1 acts as 1.
function atLeastOne(values) {
  return values.map((v, k) => (k < 2 ? Math.max(1, v) : v));
}

function readPetalSettings(command, next, reader) {
  next.fallpetal.s = atLeastOne(reader.readArguments(command, 5).values);
}

function readPetalChange(command, next, reader, where, notes) {
  const { values } = reader.readArguments(command, 5);
  const sum = next.fallpetal.s.map((v, k) => saturate(v + values[k]));
  notes.push(`${where}: “${cutCommand(command)}” adds to the values before it: now s,${sum.join(',')}`);
  next.fallpetal.s = atLeastOne(sum);
}

// "i": sprite numbers when every entry is a plain number, else file names (as the plug-in
// decides); each entry's value is read with the plug-ins' reader.
function readPetalLoad(command, next, reader, where, notes) {
  const entries = command.slice(2).split(',');
  const fp = next.fallpetal;
  const sprites = entries.every((e) => /^-?\d*$/.test(e));
  // Layer 0 given a picture that shows nothing is a layer 0 that is off (2147483647 and
  // builtin:blank are what earlier pages wrote for it).
  const clearSprites = [clearSpriteNumber(next), 2147483647];
  if (sprites) {
    const { values, count } = reader.readArguments(command, 6);
    fp.kind = 'sprites';
    fp.layers = [0, 1, 2].map((k) => {
      const present = count > 2 * k;
      const sprite = present ? values[2 * k] : -1;
      const cells = Math.max(1, present ? values[2 * k + 1] : 1);
      const on = sprite !== -1 && !(k === 0 && clearSprites.includes(sprite));
      return { on, sprite: on ? sprite : fp.layers[k].sprite, picture: fp.layers[k].picture, cells };
    });
    if (!fp.layers[0].on && count > 0 && values[0] === -1) {
      notes.push(`${where}: sprite −1 on layer 0 turns the whole effect off; shown as all layers off`);
      fp.layers.forEach((l) => { l.on = false; });
    }
    return;
  }
  fp.kind = 'files';
  fp.layers = [0, 1, 2].map((k) => {
    const name = entries[2 * k];
    const cellsText = entries[2 * k + 1];
    if (name === undefined || name === '' || name === CLEAR_FILE || name === 'builtin:blank') {
      return { on: false, sprite: fp.layers[k].sprite, picture: fp.layers[k].picture, cells: fp.layers[k].cells };
    }
    const cells = cellsText === undefined ? 0 : reader.readArguments(`c,${cellsText}`, 1).values[0];
    return { on: true, sprite: fp.layers[k].sprite, picture: name, cells: Math.max(1, cells) };
  });
}
