// The timeline of cues: a cue is one command for one plug-in at a tick, {tick, plugin, text}.
// A timeline is a plain array of cues, ordered by tick; cues of one tick keep the order they
// are sent in. Every operation answers a new array and leaves its argument as it was, so that
// the undo history and the address can keep timelines as they stand. Nothing here knows the
// page: the plug-ins' values at a tick are read in timeline_values.js.

export const PLUGIN_LETTERS = {
  fallpetal: 'istgxefnhpr',
  agedfilm: 's',
};

// A scene plays at most 100000 ticks: the last cue may stand at 99999.
export const MAX_TICK = 99999;
// A cue's command is one line of at most this many bytes, as a script line would be.
export const MAX_CUE_TEXT = 4096;
export const MAX_CUES = 20000;

export class TimelineError extends Error {}

const need = (condition, message) => {
  if (!condition) throw new TimelineError(message);
};

export const isTick = (t) => Number.isInteger(t) && t >= 0 && t <= MAX_TICK;

// A cue from outside (the address, storage, a paste), checked: a tick, one of the plug-ins, a
// command it knows on one line.
export function checkCue(raw) {
  need(raw && typeof raw === 'object', 'a cue is an object');
  need(isTick(raw.tick), `a cue's tick must be 0..${MAX_TICK}`);
  need(Object.hasOwn(PLUGIN_LETTERS, raw.plugin), 'a cue is for fallpetal or agedfilm');
  need(typeof raw.text === 'string' && raw.text.length >= 1 && raw.text.length <= MAX_CUE_TEXT,
       `a cue's command is 1..${MAX_CUE_TEXT} characters`);
  need(!/[\x00-\x1f\x7f]/.test(raw.text), 'a cue\'s command is one line without control characters');
  need(PLUGIN_LETTERS[raw.plugin].includes(raw.text[0]) && !/^[A-Za-z]{2}/.test(raw.text),
       `${raw.plugin} has no command “${raw.text.slice(0, 20)}”`);
  return { tick: raw.tick, plugin: raw.plugin, text: raw.text };
}

export function checkCues(raw) {
  need(Array.isArray(raw) && raw.length <= MAX_CUES, `the timeline is a list of at most ${MAX_CUES} cues`);
  return sortCues(raw.map(checkCue));
}

// Ordered by tick; cues of one tick keep their order (the sort is stable).
export const sortCues = (cues) => cues.slice().sort((a, b) => a.tick - b.tick);

export const sameCue = (a, b) => a.tick === b.tick && a.plugin === b.plugin && a.text === b.text;

// The commands that set a whole setting: at one tick a plug-in takes one of each, as a later
// one would override the earlier at once. Other commands (f, e, t, g, …) may stand together.
export function settingKind(cue) {
  const letter = cue.text[0];
  if (cue.plugin === 'agedfilm') return letter === 's' ? 's' : null;
  return letter === 's' || letter === 'i' ? letter : null;
}

// Where a cue at `tick` goes: after the cues of that tick and before later ones.
function insertAt(cues, cue) {
  const out = cues.slice();
  let k = out.length;
  while (k > 0 && out[k - 1].tick > cue.tick) k--;
  out.splice(k, 0, { ...cue });
  return out;
}

// Sets a cue: a setting replaces the same plug-in's setting of its kind at that tick (in its
// place); any other command is added after that tick's cues unless the same cue is there.
export function setCue(cues, cue) {
  const kind = settingKind(cue);
  const at = cues.findIndex((c) => c.tick === cue.tick && c.plugin === cue.plugin &&
    (kind ? settingKind(c) === kind : c.text === cue.text));
  if (at >= 0) {
    if (cues[at].text === cue.text) return cues;
    const out = cues.slice();
    out[at] = { ...cue };
    return out;
  }
  return insertAt(cues, cue);
}

export function removeCues(cues, indexes) {
  const gone = new Set(indexes);
  return cues.filter((_, k) => !gone.has(k));
}

// The cues at `indexes` moved by `delta` ticks (kept within the timeline); a moved setting
// takes the place of the same setting at its new tick. Answers { cues, indexes } with the
// moved cues' new places.
export function moveCues(cues, indexes, delta) {
  const chosen = [...new Set(indexes)].sort((a, b) => a - b).filter((k) => k >= 0 && k < cues.length);
  const lowest = Math.min(...chosen.map((k) => cues[k].tick));
  const highest = Math.max(...chosen.map((k) => cues[k].tick));
  const d = Math.max(-lowest, Math.min(MAX_TICK - highest, delta));
  const moving = chosen.map((k) => ({ ...cues[k], tick: cues[k].tick + d }));
  return placeCues(removeCues(cues, chosen), moving);
}

// The cues at `indexes` copied so that the first of them stands at `tick`.
export function copyCues(cues, indexes, tick) {
  const chosen = [...new Set(indexes)].sort((a, b) => a - b).filter((k) => k >= 0 && k < cues.length);
  if (!chosen.length) return { cues, indexes: [] };
  const d = tick - Math.min(...chosen.map((k) => cues[k].tick));
  const copies = chosen.map((k) => ({ ...cues[k], tick: cues[k].tick + d })).filter((c) => isTick(c.tick));
  return placeCues(cues, copies);
}

// Sets every cue of `added` in turn; answers the timeline and where each added cue now is.
function placeCues(cues, added) {
  let out = cues;
  for (const cue of added) out = setCue(out, cue);
  const indexes = added.map((cue) => out.findIndex((c) => sameCue(c, cue)));
  return { cues: out, indexes: [...new Set(indexes)].filter((k) => k >= 0) };
}

// The cue's text changed in its place; a setting that meets another of its kind at that tick
// takes that one's place.
export function editCue(cues, index, text) {
  const cue = { ...cues[index], text };
  const kind = settingKind(cue);
  const out = cues.map((c, k) => (k === index ? cue : c));
  return out.filter((c, k) => k === index || !(kind && c.tick === cue.tick && c.plugin === cue.plugin && settingKind(c) === kind));
}

export const cueTicks = (cues) => [...new Set(cues.map((c) => c.tick))].sort((a, b) => a - b);

export function nextCueTick(cues, tick) {
  const later = cues.filter((c) => c.tick > tick);
  return later.length ? Math.min(...later.map((c) => c.tick)) : null;
}

export function previousCueTick(cues, tick) {
  const earlier = cues.filter((c) => c.tick < tick);
  return earlier.length ? Math.max(...earlier.map((c) => c.tick)) : null;
}

export const lastCueTick = (cues) => (cues.length ? cues[cues.length - 1].tick : 0);

// A ramp from one set of values to another: `s` cues at `from`, every `step` ticks after it
// and at `to`, each value moved in a straight line and rounded to a whole number (the
// plug-ins take whole settings, so a fade is a staircase). `steady` lists the values that
// are not ramped (agedfilm's dust sprite): they keep their value at `from`. A step that does
// not divide the span leaves a shorter last stair.
export function rampCues(plugin, fromValues, toValues, from, to, step, steady = []) {
  need(isTick(from) && isTick(to) && to > from, 'a ramp runs from a tick to a later tick');
  need(Number.isInteger(step) && step >= 1, 'a ramp\'s step is a whole number of ticks, 1 or more');
  need(fromValues.length === toValues.length, 'a ramp needs the same values at both ends');
  const cues = [];
  for (let t = from; ; t = Math.min(to, t + step)) {
    const values = fromValues.map((a, k) => {
      if (steady.includes(k)) return a;
      return Math.round(a + ((toValues[k] - a) * (t - from)) / (to - from));
    });
    cues.push({ tick: t, plugin, text: `s,${values.join(',')}` });
    if (t === to) break;
  }
  return cues;
}

// Replaces the settings of `plugin` inside [from, to] with the ramp's cues.
export function withRamp(cues, ramp) {
  const { plugin } = ramp[0];
  const from = ramp[0].tick;
  const to = ramp[ramp.length - 1].tick;
  let out = cues.filter((c) => !(c.plugin === plugin && settingKind(c) === 's' && c.tick >= from && c.tick <= to));
  for (const cue of ramp) out = setCue(out, cue);
  return out;
}

// The ticks of the lines of a script with waits: `wait N` moves the clock on by N ticks, and
// every other line stands at the tick the clock shows. Answers the tick of each line (from
// 1) and whether the block has a wait at all.
const WAIT = /^\s*wait\s+(\d+)\s*$/i;
export function lineTicks(block) {
  const lines = String(block).split(/\r?\n|\r/);
  const ticks = [];
  let now = 0;
  let waits = false;
  for (const line of lines) {
    const m = WAIT.exec(line);
    if (m) {
      waits = true;
      now = Math.min(MAX_TICK + 1, now + Number(m[1]));
    }
    ticks.push(now);
  }
  return { ticks, waits, isWait: (k) => WAIT.test(lines[k - 1] || '') };
}
