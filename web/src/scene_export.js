// The scene file for fxpreview that plays what the page played, and the zip that carries it
// with the pictures it names.
import { zipSync, strToU8 } from 'fflate';
import { CLEAR_FILE, CLEAR_SPRITE_FILE, clearSpriteNumber, clearFileBytes, clearSpriteFileBytes } from './clear_pictures.js';

// The scene of the studio's settings and timeline, with the frame of `shownTick` to write.
// It plays `length` ticks (at least to the last cue and the tick shown).
export function sceneText(settings, cues, shownTick, length = shownTick + 1) {
  const lines = ['# exported by the effect studio: fxpreview renders the same frames',
    `screen ${settings.screen.w} ${settings.screen.h}`, `seed ${settings.seed}`];
  const bg = settings.background;
  const fit = bg.kind !== 'color' && bg.fit && bg.fit !== 'stretch' ? `${bg.fit} ` : '';
  lines.push(`background ${fit}${bg.kind === 'builtin' ? 'builtin:landscape' : bg.kind === 'color' ? bg.color : bg.picture}`);
  for (const sp of settings.sprites) lines.push(`sprite ${sp.number} ${sp.cells} ${sp.source}`);
  // The studio's stage always holds the clear sprite, for a petal layer 0 that is off.
  lines.push(`sprite ${clearSpriteNumber(settings)} 1 ${CLEAR_SPRITE_FILE}`);
  const active = settings.order.filter((name) => settings[name].on);
  for (const name of active) {
    lines.push(name === 'agedfilm' ? `plugin agedfilm ${settings.agedfilm.everyDraw}` : `plugin ${name}`);
  }
  if (!active.length) {
    // A scene needs a plug-in: the film, never sent an "s", leaves every frame as it is.
    lines.push('# no effect is on: agedfilm without a command leaves the background as it is',
               'plugin agedfilm 0');
  }
  const played = cues.filter((c) => active.includes(c.plugin));
  const ticks = Math.max(length, shownTick + 1, played.length ? played[played.length - 1].tick + 1 : 1);
  lines.push(`ticks ${ticks}`, `rate ${settings.rate}`, 'output studio.webp', `frames ${shownTick}`);
  for (const c of played) lines.push(`at ${c.tick} ${c.plugin} ${c.text}`);
  return `${lines.join('\n')}\n`;
}

// The pictures a scene names from the maker's own: background, sprites and petal files.
export function picturesNamed(settings, timeline) {
  const names = new Set();
  if (settings.background.kind === 'picture') names.add(settings.background.picture);
  for (const sp of settings.sprites) if (!sp.source.startsWith('builtin:')) names.add(sp.source);
  for (const c of timeline) {
    if (c.plugin !== 'fallpetal' || c.text[0] !== 'i') continue;
    const entries = c.text.slice(2).split(',');
    for (let k = 0; k < entries.length; k += 2) if (entries[k]) names.add(entries[k]);
  }
  return names;
}

// The zip: studio.scene and the picture files, as the original bytes the maker gave.
export function sceneZip(settings, timeline, shownTick, pictureBytes, length = shownTick + 1) {
  const files = { 'studio.scene': strToU8(sceneText(settings, timeline, shownTick, length)) };
  const own = new Map([...pictureBytes, [CLEAR_FILE, clearFileBytes()], [CLEAR_SPRITE_FILE, clearSpriteFileBytes()]]);
  for (const name of [...picturesNamed(settings, timeline), CLEAR_SPRITE_FILE]) {
    if (own.has(name)) files[name] = own.get(name);
  }
  return zipSync(files, { level: 6 });
}
