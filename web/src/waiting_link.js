// A link (or stored state) that names pictures this browser does not hold: its settings are
// kept whole and wait for the pictures, while the stage shows a stand-in without them; the
// address keeps the link meanwhile. Adding the last missing picture applies the link.
import { cloneSettings } from './settings.js';

// The settings as the stage can show them now: the missing background becomes the built-in
// landscape, a sprite whose picture is missing is left out (its number draws nothing, as in
// a game without it), a petal layer whose picture file is missing is off. Every value of the
// plug-ins stays as the link has it.
export function standIn(settings, missing) {
  const gone = new Set(missing);
  const s = cloneSettings(settings);
  if (s.background.kind === 'picture' && gone.has(s.background.picture)) s.background.kind = 'builtin';
  s.sprites = s.sprites.filter((sp) => !gone.has(sp.source));
  if (s.fallpetal.kind === 'files') {
    for (const layer of s.fallpetal.layers) if (gone.has(layer.picture)) layer.on = false;
  }
  // A cue that loads a missing picture file waits with it.
  s.cues = s.cues.filter((c) => !(c.plugin === 'fallpetal' && c.text[0] === 'i' &&
    c.text.slice(2).split(',').some((name) => gone.has(name))));
  return s;
}

export function waitingMessage(missing) {
  return `not in this browser: ${missing.join(', ')}; add ${missing.length > 1 ? 'them' : 'it'} with “Add pictures” ` +
    'and the link\'s settings are applied whole (until then the stage does without, and the address keeps the link)';
}
