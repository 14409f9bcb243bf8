// The command strings that reproduce the settings, in the order a script sends them.

// A sprite number the stage does not hold: layer 0 of the sprite path points at it to keep
// the effect on while drawing nothing on that layer (sprite -1 would turn the effect off).
export const UNSEEN_SPRITE = 2147483647;
// The hosts' built-in sheet of clear cells: a layer with it draws nothing.
export const BLANK_PICTURE = 'builtin:blank';

// fallpetal's "i": three pairs, nearest layer first. A far layer that is off gets no picture
// (sprite -1), or for files the clear sheet; its pair is left out when no later layer is on.
// Layer 0 that is off gets a picture that draws nothing, since a layer 0 without a picture
// turns the whole effect off.
export function petalLoadCommand(fp) {
  const shows = fp.layers.map((l) => l.on && (fp.kind === 'sprites' || !!l.picture));
  const pairs = fp.layers.map((layer, k) => {
    if (fp.kind === 'sprites') {
      if (layer.on) return `${layer.sprite},${layer.cells}`;
      return k === 0 ? `${UNSEEN_SPRITE},1` : '-1,1';
    }
    if (shows[k]) return `${layer.picture},${layer.cells}`;
    if (k === 0 || shows.slice(k + 1).some(Boolean)) return `${BLANK_PICTURE},12`;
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
    fallpetal: [petalLoadCommand(fp), petalSettingsCommand(fp), ...(fp.fill ? ['f'] : [])],
    agedfilm: [filmSettingsCommand(settings.agedfilm)],
  };
}

// The whole script sequence: plug-ins in drawing order, each with its load line and commands.
export function scriptSequence(settings) {
  const perPlugin = setupCommands(settings);
  const lines = [];
  for (const name of settings.order) {
    if (!settings[name].on) continue;
    const argument = name === 'agedfilm' ? ` ${settings.agedfilm.everyDraw}` : '';
    lines.push({ plugin: name, load: true, text: `${name}${argument}` });
    for (const text of perPlugin[name]) lines.push({ plugin: name, load: false, text });
  }
  return lines;
}
