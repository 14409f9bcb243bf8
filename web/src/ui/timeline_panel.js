// The timeline under the stage: the playhead's tick and seconds with the moves of the
// playhead (Home, previous cue, a tick back, go to tick, a tick on, next cue, End), the loop
// range, a track per plug-in with its cue marks and the playhead to drag, the chosen cue's
// details (its tick and command to type, its answer, copy and delete) and ramps.
import { el, button, readWholeNumber } from './dom.js';
import { nextCueTick, previousCueTick, MAX_TICK } from '../timeline.js';

const PLUGIN_NAMES = ['fallpetal', 'agedfilm'];

const seconds = (tick, rate) => `${(tick / rate).toFixed(2)} s`;

// A text box for a whole number that calls `take(value)` on Enter or when left changed.
function tickBox(label, testId, take, view) {
  const box = el('input', { type: 'text', inputmode: 'numeric', size: 6, 'aria-label': label, 'data-test': testId, title: label });
  const commit = () => {
    const { value, message } = readWholeNumber(box.value);
    if (value === null || value < 0 || value > MAX_TICK) {
      view.error(`${label}: ${value === null ? message : `a tick is 0..${MAX_TICK}`}`);
      return;
    }
    take(value);
  };
  box.addEventListener('change', commit);
  box.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (e.key === 'Enter') {
      e.preventDefault();
      commit();
    }
  });
  return box;
}

export function timelinePanel(view) {
  const { app } = view;
  const tl = { selected: null, clipboard: null };
  view.timelineState = tl;
  const goBox = tickBox('Go to tick', 'go-tick', (t) => app.goTo(t), view);
  const secondsLine = el('span', { class: 'seconds', 'data-test': 'seconds' });
  const cueAt = (dir) => {
    const t = dir > 0 ? nextCueTick(app.settings.cues, app.playhead) : previousCueTick(app.settings.cues, app.playhead);
    if (t !== null) app.goTo(t);
  };
  view.moves = {
    home: () => app.goTo(0),
    end: () => app.goTo(app.length - 1),
    back: () => app.stepBack(),
    on: () => app.step(),
    previousCue: () => cueAt(-1),
    nextCue: () => cueAt(1),
  };
  const loopBox = el('input', { type: 'checkbox', id: 'loop-on', 'data-test': 'loop-on', title: 'play the range over and over' });
  loopBox.addEventListener('change', () => { app.loop.on = loopBox.checked; view.showTimeline(); });
  const loopFrom = tickBox('Loop from tick', 'loop-from', (t) => { app.loop.from = t; view.showTimeline(); }, view);
  const loopTo = tickBox('Loop to tick', 'loop-to', (t) => { app.loop.to = t; view.showTimeline(); }, view);
  const bar = el('div', { class: 'timeline-bar', role: 'toolbar', 'aria-label': 'playhead' },
    button('|◀', 'to tick 0 (Home)', view.moves.home, 'home'),
    button('⇤ cue', 'to the cue before (Shift+left arrow)', view.moves.previousCue, 'previous-cue'),
    button('◀ tick', 'one tick back (left arrow)', view.moves.back, 'step-back'),
    el('label', { class: 'go' }, 'Tick ', goBox), secondsLine,
    button('tick ▶', 'one tick on (right arrow)', view.moves.on, 'step-on'),
    button('cue ⇥', 'to the next cue (Shift+right arrow)', view.moves.nextCue, 'next-cue'),
    button('▶|', 'to the end of the scene (End)', view.moves.end, 'end'),
    el('span', { class: 'loop' }, loopBox, el('label', { for: 'loop-on', text: 'Loop' }), ' ', loopFrom, '–', loopTo));
  const lanes = new Map();
  const tracks = el('div', { class: 'tracks', 'data-test': 'tracks' });
  for (const name of PLUGIN_NAMES) {
    const lane = el('div', { class: 'lane', 'data-test': `lane-${name}`, 'aria-label': `${name}'s cues` });
    lanes.set(name, lane);
    tracks.append(el('div', { class: 'track', 'data-plugin': name }, el('span', { class: 'track-name', text: name }), lane));
  }
  const playhead = el('div', { class: 'playhead', 'data-test': 'playhead' });
  const loopBand = el('div', { class: 'loop-band', hidden: true });
  const ruler = el('div', { class: 'ruler', 'data-test': 'ruler', title: 'drag to move the playhead' }, loopBand, playhead);
  tracks.prepend(el('div', { class: 'track ruler-track' }, el('span', { class: 'track-name', text: 'tick' }), ruler));
  const details = el('div', { class: 'cue-details', 'data-test': 'cue-details' });
  const ramp = rampRow(view);
  const rampBox = el('details', { class: 'ramp-box' }, el('summary', { text: 'Ramp…', 'data-test': 'ramp-open' }), ramp.row);
  // Opened, the ramp runs from the plug-in's setting before the playhead to the playhead.
  rampBox.addEventListener('toggle', () => { if (rampBox.open) ramp.suggest(); });
  bar.append(rampBox);
  const panel = el('section', { class: 'timeline', 'aria-label': 'timeline', 'data-test': 'timeline' }, bar, tracks, details);

  // The tick under a point of the lanes.
  const tickAt = (clientX) => {
    const r = ruler.getBoundingClientRect();
    return Math.max(0, Math.min(app.length - 1, Math.round(((clientX - r.left) / r.width) * (app.length - 1))));
  };
  // Dragging on the ruler or an empty lane moves the playhead.
  for (const area of [ruler, ...lanes.values()]) {
    area.addEventListener('pointerdown', (e) => {
      if (e.target.closest('.cue')) return;
      area.setPointerCapture(e.pointerId);
      app.goTo(tickAt(e.clientX));
      const move = (m) => app.goTo(tickAt(m.clientX));
      const up = () => {
        area.removeEventListener('pointermove', move);
        area.removeEventListener('pointerup', up);
      };
      area.addEventListener('pointermove', move);
      area.addEventListener('pointerup', up);
    });
  }

  // Chooses a cue; the marks stay as they are (one may be under the pointer, being dragged).
  const select = (index) => {
    tl.selected = index;
    for (const m of panel.querySelectorAll('.cue')) m.classList.toggle('selected', Number(m.dataset.index) === index);
    showDetails();
  };
  const cueKeys = (e, index) => {
    const cue = app.settings.cues[index];
    if (!cue) return;
    const command = e.ctrlKey || e.metaKey;
    let done = true;
    if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
      const by = (e.key === 'ArrowLeft' ? -1 : 1) * (e.shiftKey ? app.settings.rate : 1);
      app.timeline.move([index], by).then(([k]) => { tl.selected = k ?? null; view.showTimeline(true); });
    } else if (e.key === 'Delete' || e.key === 'Backspace') {
      tl.selected = null;
      app.timeline.remove([index]);
    } else if (command && e.key.toLowerCase() === 'c') {
      tl.clipboard = [index].map((k) => ({ ...app.settings.cues[k] }));
      view.message(`copied the cue ${cue.plugin} ${cue.text} of tick ${cue.tick}; Ctrl+V sets it at the playhead`);
    } else if (e.key === 'Enter') details.querySelector('[data-test=cue-tick]')?.focus();
    else done = false;
    if (done) {
      e.preventDefault();
      e.stopPropagation();
    }
  };
  // A cue mark: click to choose it, drag to move it (one undo step at the release), keys.
  const mark = (cue, index) => {
    const reply = app.driver.replyTo(cue);
    const answer = reply && (cue.text[0] === 'g' || cue.text[0] === 'n') ? ` → ${reply.result}${reply.text ? ` “${reply.text}”` : ''}` : '';
    const label = `tick ${cue.tick} (${seconds(cue.tick, app.settings.rate)}): ${cue.plugin} ${cue.text}${answer}`;
    const m = el('button', { type: 'button', class: `cue${tl.selected === index ? ' selected' : ''}`, title: label, 'aria-label': label,
      'data-test': 'cue', 'data-index': String(index), 'data-tick': String(cue.tick), text: cue.text[0] });
    m.style.left = `${(cue.tick / Math.max(1, app.length - 1)) * 100}%`;
    // Marks of one tick stand side by side.
    const before = app.settings.cues.filter((c, k) => k < index && c.tick === cue.tick && c.plugin === cue.plugin).length;
    if (before) m.style.marginLeft = `${-7 + 15 * before}px`;
    m.addEventListener('keydown', (e) => cueKeys(e, index));
    m.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      m.focus();
      select(index);
      m.setPointerCapture(e.pointerId);
      const startTick = tickAt(e.clientX);
      let delta = 0;
      const move = (mv) => {
        delta = tickAt(mv.clientX) - startTick;
        m.style.left = `${(Math.max(0, cue.tick + delta) / Math.max(1, app.length - 1)) * 100}%`;
        m.dataset.tick = String(Math.max(0, cue.tick + delta));
      };
      const up = () => {
        m.removeEventListener('pointermove', move);
        m.removeEventListener('pointerup', up);
        if (delta) app.timeline.move([index], delta).then(([k]) => { tl.selected = k ?? null; view.showTimeline(true); });
      };
      m.addEventListener('pointermove', move);
      m.addEventListener('pointerup', up);
    });
    return m;
  };
  // The marks are made again when the timeline (a new array at every change), its length,
  // the plug-ins on or the answers known change; a frame of play changes none of them.
  let marksKey = [];
  const showMarks = (force = false) => {
    const key = [app.settings.cues, app.length, app.settings.fallpetal.on, app.settings.agedfilm.on, app.driver.replies.size];
    if (!force && key.every((k, i) => k === marksKey[i])) return;
    marksKey = key;
    const focused = document.activeElement && document.activeElement.classList.contains('cue') ? Number(document.activeElement.dataset.index) : null;
    for (const [name, lane] of lanes) lane.replaceChildren();
    app.settings.cues.forEach((cue, k) => lanes.get(cue.plugin).append(mark(cue, k)));
    for (const [name, lane] of lanes) lane.parentElement.classList.toggle('off', !app.settings[name].on);
    const again = focused === null ? null : panel.querySelector(`.cue[data-index="${tl.selected ?? focused}"]`);
    if (again) again.focus();
  };
  const showDetails = () => {
    const cue = tl.selected === null ? null : app.settings.cues[tl.selected];
    if (!cue) {
      details.replaceChildren(el('span', { class: 'help', text: 'Click a cue mark to change it; drag it to move it. ' +
        'A change of the controls while paused sets the cue at the playhead.' }));
      return;
    }
    const index = tl.selected;
    const tickIn = tickBox('Cue tick', 'cue-tick', (t) => app.timeline.moveTo(index, t).then(([k]) => select(k ?? null)), view);
    tickIn.value = String(cue.tick);
    const text = el('input', { type: 'text', size: 28, value: cue.text, 'aria-label': 'Cue command', 'data-test': 'cue-text' });
    text.addEventListener('keydown', (e) => e.stopPropagation());
    text.addEventListener('change', () => app.timeline.setText(index, text.value.trim()));
    const reply = app.driver.replyTo(cue);
    const asks = cue.text[0] === 'g' || cue.text[0] === 'n';
    const answer = !asks ? null : el('span', { class: 'answer', 'data-test': 'cue-answer',
      text: reply ? `answer: result ${reply.result}${reply.text ? `, text “${reply.text}”` : ''}` : 'answered once the playhead reaches it' });
    details.replaceChildren(el('span', { class: 'cue-name', text: `${cue.plugin} ` }),
      el('label', {}, 'at tick ', tickIn), ' ', text, answer,
      button('Copy to playhead', 'a copy of this cue at the playhead (Ctrl+C, then Ctrl+V)', () =>
        app.timeline.copy([index], app.playhead).then(([k]) => select(k ?? null)), 'cue-copy'),
      button('Delete', 'take the cue out of the timeline (Delete)', () => { tl.selected = null; app.timeline.remove([index]); }, 'cue-delete'));
  };
  view.pasteCues = () => {
    if (!tl.clipboard) return false;
    const cues = tl.clipboard;
    const first = Math.min(...cues.map((c) => c.tick));
    Promise.all(cues.map((c) => app.timeline.addCue({ ...c, tick: app.playhead + c.tick - first })));
    return true;
  };
  view.showTimeline = (force = false) => {
    const span = Math.max(1, app.length - 1);
    const tick = app.playhead;
    if (document.activeElement !== goBox) goBox.value = String(tick);
    secondsLine.textContent = `${seconds(tick, app.settings.rate)} of ${seconds(app.length - 1, app.settings.rate)}`;
    playhead.style.left = `${(tick / span) * 100}%`;
    loopBox.checked = app.loop.on;
    if (document.activeElement !== loopFrom) loopFrom.value = String(app.loop.from);
    if (document.activeElement !== loopTo) loopTo.value = String(app.loop.to);
    loopBand.hidden = !app.loop.on;
    loopBand.style.left = `${(Math.min(app.loop.from, span) / span) * 100}%`;
    loopBand.style.width = `${(Math.max(0, Math.min(app.loop.to, span) - app.loop.from) / span) * 100}%`;
    showMarks(force);
    if (force || tl.selected !== null) {
      if (!details.contains(document.activeElement)) showDetails();
    } else if (!details.firstChild) showDetails();
  };
  return panel;
}

// Ramps: the values of a plug-in's "s" in force at one tick to those at a later tick, as "s"
// cues at every N ticks between them.
function rampRow(view) {
  const { app } = view;
  const plugin = el('select', { 'aria-label': 'Ramp: plug-in', 'data-test': 'ramp-plugin' },
    ...PLUGIN_NAMES.map((n) => el('option', { value: n, text: n })));
  plugin.value = 'agedfilm';
  const from = el('input', { type: 'text', inputmode: 'numeric', size: 6, value: '0', 'aria-label': 'Ramp from tick', 'data-test': 'ramp-from' });
  const to = el('input', { type: 'text', inputmode: 'numeric', size: 6, value: '0', 'aria-label': 'Ramp to tick', 'data-test': 'ramp-to' });
  const step = el('input', { type: 'text', inputmode: 'numeric', size: 4, value: '10', 'aria-label': 'Ramp step in ticks', 'data-test': 'ramp-step' });
  for (const box of [from, to, step]) box.addEventListener('keydown', (e) => e.stopPropagation());
  const write = () => {
    const values = [from, to, step].map((b) => readWholeNumber(b.value));
    const bad = values.find((v) => v.value === null);
    if (bad) {
      view.error(`Ramp: ${bad.message}`);
      return;
    }
    const [a, b, n] = values.map((v) => v.value);
    try {
      app.timeline.ramp(plugin.value, a, b, n);
    } catch (e) {
      view.error(`Ramp: ${e.message}`);
    }
  };
  const suggest = () => {
    const tick = app.playhead;
    const earlier = app.settings.cues.filter((c) => c.plugin === plugin.value && c.text[0] === 's' && c.tick < tick);
    from.value = String(earlier.length ? earlier[earlier.length - 1].tick : 0);
    to.value = String(tick);
  };
  plugin.addEventListener('change', suggest);
  const row = el('div', { class: 'ramp' }, el('span', { text: 'Ramp ' }), plugin, el('span', { text: ' s from the values at tick ' }), from,
    el('span', { text: ' to those at tick ' }), to, el('span', { text: ', every ' }), step, el('span', { text: ' ticks ' }),
    button('Write ramp', 'writes s cues between the two ticks: set the look at both ends first', write, 'ramp-write'));
  return { row, suggest };
}
