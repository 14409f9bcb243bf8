// The command strings that reproduce the settings, in the order a script sends them, and the
// whole set-up a game needs for them: sprites, plug-in loads, commands.
import { CLEAR_FILE, CLEAR_SPRITE_FILE, clearSpriteNumber } from './clear_pictures.js';

// fallpetal's "i": three pairs, nearest layer first. A far layer that is off gets no picture
// (sprite -1), or for files its pair is left out when no farther layer is on. Layer 0 that is
// off gets a picture that draws nothing (a layer 0 without a picture turns the whole effect
// off): the clear sprite, or the clear file.
export function petalLoadCommand(fp, clearSprite) {
  const shows = fp.layers.map((l) => l.on && (fp.kind === 'sprites' || !!l.picture));
  const pairs = fp.layers.map((layer, k) => {
    if (fp.kind === 'sprites') {
      if (layer.on) return `${layer.sprite},${layer.cells}`;
      return k === 0 ? `${clearSprite},1` : '-1,1';
    }
    if (shows[k]) return `${layer.picture},${layer.cells}`;
    if (k === 0 || shows.slice(k + 1).some(Boolean)) return `${CLEAR_FILE},1`;
    return null;
  });
  return `i,${pairs.filter((p) => p !== null).join(',')}`;
}

export const petalSettingsCommand = (fp) => `s,${fp.s.join(',')}`;
export const filmSettingsCommand = (af) => `s,${af.s.join(',')}`;

// The commands that bring each plug-in from Initialize to the settings, per plug-in.
export function setupCommands(settings) {
  const fp = settings.fallpetal;
  return {
    fallpetal: [petalLoadCommand(fp, clearSpriteNumber(settings)), petalSettingsCommand(fp), ...(fp.fill ? ['f'] : [])],
    agedfilm: [filmSettingsCommand(settings.agedfilm)],
  };
}

// The sprites the commands draw: the petal layers' (host sprites), the film's dust sprite.
function spritesUsed(settings) {
  const numbers = new Set();
  const fp = settings.fallpetal;
  if (fp.on && fp.kind === 'sprites') fp.layers.forEach((l) => l.on && numbers.add(l.sprite));
  if (settings.agedfilm.on && settings.agedfilm.s[0] >= 0) numbers.add(settings.agedfilm.s[5]);
  return settings.sprites.filter((sp) => numbers.has(sp.number));
}

const builtinNames = (text) => [...new Set(text.match(/builtin:[a-z-]+/g) || [])];

// The set-up a game needs, in order, as the statements of `fxpreview --print-script`: notes
// (kind 'note', a line for the maker), sprite loads, plug-in loads, then the timeline's
// commands with the waits between them (where the module has no printer of its own). A statement the game cannot take as it stands carries `mark`,
// the sentence that says what to put in its place (and `short`, the same in a few words).
export function gameScript(settings) {
  const active = settings.order.filter((name) => settings[name].on);
  const entries = [{ kind: 'note', text: 'the seed is the page\'s: in the game the petals fall and the film flickers differently' }];
  for (const sp of spritesUsed(settings)) {
    const entry = { kind: 'sprite', text: `sprite ${sp.number} ${sp.cells} ${sp.source}` };
    if (sp.source.startsWith('builtin:')) {
      entry.mark = `${sp.source} is the studio's own picture: load a picture file of your game into sprite ${sp.number}`;
      entry.short = 'built in: use a file of your game';
    }
    entries.push(entry);
  }
  // Layer 0 off with host sprites draws the clear sprite.
  const fp = settings.fallpetal;
  if (fp.on && fp.kind === 'sprites' && !fp.layers[0].on) {
    const n = clearSpriteNumber(settings);
    entries.push({ kind: 'sprite', text: `sprite ${n} 1 ${CLEAR_SPRITE_FILE}`,
      file: `${CLEAR_SPRITE_FILE} (in the scene zip: put it in the game folder) is a clear picture: layer 0 shows nothing` });
  }
  for (const name of active) {
    entries.push({ kind: 'load', plugin: name, text: name === 'agedfilm' ? `plugin agedfilm.dll ${settings.agedfilm.everyDraw}` : `plugin ${name}.dll` });
  }
  // The timeline's cues in order, with the waits between them.
  let now = 0;
  for (const cue of settings.cues.filter((c) => active.includes(c.plugin))) {
    if (cue.tick > now) entries.push({ kind: 'wait', text: `wait ${cue.tick - now}` });
    now = cue.tick;
    const name = cue.plugin;
    for (const command of [cue.text]) {
      const entry = { kind: 'send', plugin: name, command, text: `send ${name} ${command}` };
      const builtins = builtinNames(command);
      if (builtins.length) {
        entry.mark = `${builtins.join(', ')}: the studio's own pictures; give picture files of your game`;
        entry.short = 'built-in pictures: use files of your game';
      }
      if (command.includes(CLEAR_FILE)) entry.file = `${CLEAR_FILE} (in the scene zip: put it in the game folder) is a clear picture: that layer shows nothing`;
      entries.push(entry);
    }
  }
  return entries;
}

// The set-up as text for the clipboard: notes and marks as "#" lines before their statement.
export function gameScriptText(entries) {
  const lines = [];
  for (const e of entries) {
    if (e.kind === 'note') lines.push(`# ${e.text}`);
    else {
      if (e.mark) lines.push(`# ${e.mark}`);
      if (e.file) lines.push(`# ${e.file}`);
      lines.push(e.text);
    }
  }
  return lines.join('\n');
}
