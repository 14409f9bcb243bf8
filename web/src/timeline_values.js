// Between the timeline and the controls: the plug-ins' values in force at a tick, read from
// the cues up to it with the plug-ins' own reader (as a paste reads them), and the cues that a
// change of the controls at a tick sets.
import { defaultSettings } from './settings.js';
import { applySetting } from './paste.js';
import { petalLoadCommand, petalSettingsCommand, filmSettingsCommand } from './commands.js';
import { clearSpriteNumber } from './clear_pictures.js';
import { setCue, sortCues } from './timeline.js';

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// The settings with the values of their cues up to `tick` (`fill`: an "f" at that very tick).
// Before a plug-in's first setting the controls show the page's defaults.
export function valuesAt(settings, tick, reader) {
  const start = defaultSettings();
  const next = { ...settings,
    fallpetal: { ...settings.fallpetal, kind: start.fallpetal.kind, layers: start.fallpetal.layers, s: start.fallpetal.s },
    agedfilm: { ...settings.agedfilm, s: start.agedfilm.s } };
  next.fallpetal.fill = false;
  for (const cue of settings.cues) {
    if (cue.tick > tick) break;
    applySetting(cue.plugin, cue.text, next, reader);
    if (cue.plugin === 'fallpetal' && cue.text[0] === 'f' && cue.tick === tick) next.fallpetal.fill = true;
  }
  return next;
}

// The cues after the controls went from `before` to `next` at `tick`: each value changed is
// the setting cue of its kind at that tick, made or changed; the fill box adds or takes away
// the "f" of that tick. A plug-in switched on without any cue gets its settings at tick 0.
export function cuesAfterChange(before, next, tick) {
  let cues = next.cues;
  const fp = next.fallpetal;
  const put = (plugin, text, at = tick) => { cues = setCue(cues, { tick: at, plugin, text }); };
  for (const name of ['fallpetal', 'agedfilm']) {
    if (next[name].on && !before[name].on && !cues.some((c) => c.plugin === name)) {
      if (name === 'fallpetal') {
        put(name, petalLoadCommand(fp, clearSpriteNumber(next)), 0);
        put(name, petalSettingsCommand(fp), 0);
      } else put(name, filmSettingsCommand(next.agedfilm), 0);
      return sortCues(cues);
    }
  }
  const b = before.fallpetal;
  if (fp.kind !== b.kind || !same(fp.layers, b.layers)) put('fallpetal', petalLoadCommand(fp, clearSpriteNumber(next)));
  if (!same(fp.s, b.s)) put('fallpetal', petalSettingsCommand(fp));
  if (fp.fill !== b.fill) {
    if (fp.fill) put('fallpetal', 'f');
    else cues = cues.filter((c) => !(c.tick === tick && c.plugin === 'fallpetal' && c.text === 'f'));
  }
  if (!same(next.agedfilm.s, before.agedfilm.s)) put('agedfilm', filmSettingsCommand(next.agedfilm));
  return cues;
}
