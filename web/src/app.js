// The studio's controller: the scene (settings and timeline) and the playhead. Every change
// goes through change(): it is checked, recorded for undo, written to the address and to
// storage, and reaches the plug-ins either as cues sent at their ticks (while playing) or by
// running the stage anew up to the playhead (while paused, and for changes of the stage
// itself), so that what is shown is always what the scene shows. The parts: StageDriver runs
// the stage, PictureStore holds the pictures, History the undo steps, TimelineEditor the
// edits of cues, Snapshots the named scenes.
import { checkSettings, cloneSettings, defaultSettings, sameSettings, SettingsError } from './settings.js';
import { encodeFragment, decodeFragment } from './fragment.js';
import { History } from './history.js';
import { StageError } from './stage.js';
import { FaceError, FaceTrap } from './face.js';
import { PictureError } from './pictures.js';
import * as storage from './storage.js';
import { PasteError } from './paste.js';
import { commandReader } from './command_reader.js';
import { StageDriver, ReplayCancelled } from './stage_driver.js';
import { PictureStore } from './picture_store.js';
import { TimelineEditor } from './timeline_editor.js';
import { Snapshots } from './snapshots.js';
import { valuesAt, cuesAfterChange } from './timeline_values.js';
import { TimelineError, MAX_TICK, lastCueTick } from './timeline.js';

const EXPECTED = [SettingsError, StageError, FaceError, PictureError, PasteError, TimelineError];
const isExpected = (e) => EXPECTED.some((type) => e instanceof type);

// Settings whose change needs a new stage; the rest are the timeline's cues and the values.
function stageKey(s) {
  return JSON.stringify([s.screen, s.background, s.sprites, s.order, s.fallpetal.on,
                         s.agedfilm.on, s.agedfilm.everyDraw, s.seed]);
}

const sameCues = (a, b) => JSON.stringify(a.cues) === JSON.stringify(b.cues);

export class App {
  constructor(factories, view) {
    this.factories = factories;
    this.view = view;  // { message(text, kind), banner(text), refresh(), render(), progress() }
    this.settings = defaultSettings();
    this.store = new PictureStore(view);
    this.driver = new StageDriver(factories, this.store, view, () => this.pendingChanges.length > 0 || this.goal !== null);
    this.history = new History();
    this.timeline = new TimelineEditor(this);
    this.shelf = new Snapshots(view);
    this.playing = false;
    this.lastGood = null;
    this.busy = Promise.resolve();
    this.pendingChanges = [];
    this.goal = null;  // a tick the playhead is on its way to
    this.loop = { on: false, from: 0, to: 0 };
  }

  get stage() { return this.driver.stage; }
  get rebuilding() { return this.driver.rebuilding; }
  get answers() { return this.driver.answers; }
  get pictures() { return this.store.pictures; }
  get pictureBytes() { return this.store.pictureBytes; }
  get waiting() { return this.store.waiting; }

  // The tick on screen.
  get playhead() {
    return this.driver.tick;
  }

  // The scene's length in ticks: to its last cue and the playhead, at least 10 seconds.
  get length() {
    return Math.min(MAX_TICK + 1, Math.max(this.settings.rate * 10, lastCueTick(this.settings.cues) + 1, this.playhead + 1,
                                           this.loop.on ? this.loop.to + 1 : 0));
  }

  // Settings at start: the address first, then storage, then the defaults. A broken address
  // is reported and the stored (or default) settings are used instead.
  async start(hash) {
    this.reader = await commandReader(this.factories);
    await this.store.loadKept();
    let read = null;
    try {
      read = decodeFragment(hash);
    } catch (e) {
      this.view.message(`${e.message}; the last settings are shown instead`, 'error');
    }
    const settings = this.store.waitFor((read && read.settings) || storage.loadStoredSettings() || defaultSettings());
    const tick = read ? read.tick : 0;
    this.settings = valuesAt(settings, tick, this.reader);
    await this.driver.rebuild(this.settings, tick);
    this.view.render();
    this.lastGood = cloneSettings(this.settings);
    this.persist();
  }

  // The address changed by hand or by a link opened in this tab: its settings, or a message
  // and the state as it was.
  async followAddress(hash) {
    let read;
    try {
      read = decodeFragment(hash);
    } catch (e) {
      this.view.message(`${e.message}; the settings on screen are kept`, 'error');
      this.persist();
      return false;
    }
    if (!read) return true;
    this.store.waiting = null;
    const shown = this.store.waitFor(read.settings);
    if (read.tick !== this.playhead) await this.goTo(read.tick);
    if (sameSettings(valuesAt(shown, this.playhead, this.reader), this.settings)) return true;
    return this.replace(shown);
  }

  missingPictures(s) {
    return this.store.missing(s);
  }

  // Runs work one at a time, so that a slider dragged fast never overlaps two rebuilds.
  serial(work) {
    const run = this.busy.then(work);
    this.busy = run.catch(() => {});
    return run;
  }

  // The tick a change made now takes effect: the playhead while paused, the next tick while
  // playing (as a script line sent now reaches the plug-in there).
  editTick() {
    return this.playing && this.stage ? this.stage.tick + 1 : this.playhead;
  }

  // Changes the settings through mutate(copy); answers true when the change was taken. A
  // change of the controls' values becomes the cues of the edit tick (see cuesAfterChange);
  // with `whole`, mutate sets the scene as it is (an undo, a snapshot, a link). Changes that
  // arrive while one is being applied (a slider dragged) are taken together in the next run,
  // so that only the newest settings are played; a replay still running when one arrives
  // gives way, and its changes are taken with the newer ones. `step` names an undo step that
  // stays open: the changes of one drag with the same step are one undo step.
  change(mutate, { record = true, whole = false, step = null } = {}) {
    return new Promise((resolve) => {
      this.pendingChanges.push({ mutate, record, whole, step, resolve });
      if (!this.pendingRun) this.pendingRun = this.serial(() => this.applyPending());
    });
  }

  // The scene replaced as it is, without an undo step of its own.
  replace(settings) {
    return this.change((s) => Object.assign(s, cloneSettings(settings)), { record: false, whole: true });
  }

  async applyPending() {
    const batch = this.pendingChanges;
    this.pendingChanges = [];
    this.pendingRun = null;
    const outcome = await this.applyBatch(batch);
    if (outcome === 'cancelled') {
      this.pendingChanges.unshift(...batch);
      if (!this.pendingRun) this.pendingRun = this.serial(() => this.applyPending());
      return;
    }
    for (const c of batch) c.resolve(outcome);
  }

  async applyBatch(batch) {
    const before = this.settings;
    const draft = cloneSettings(before);
    const record = batch.some((c) => c.record);
    const tick = this.editTick();
    try {
      for (const c of batch) {
        const was = cloneSettings(draft);
        c.mutate(draft);
        if (!c.whole && sameCues(was, draft)) draft.cues = cuesAfterChange(was, draft, tick);
      }
      let next = checkSettings(draft);
      // The host is never handed a picture name it does not hold.
      const missing = this.missingPictures(next);
      if (missing.length) throw new SettingsError(`not in the studio: ${missing.join(', ')}; add it with “Add pictures” first`);
      next = valuesAt(next, tick, this.reader);
      if (sameSettings(next, before)) return true;
      await this.apply(before, next);
      if (record) this.history.record(before, next, batch.find((c) => c.step) ? batch.find((c) => c.step).step : null);
      this.persist();
      this.view.refresh();
      return true;
    } catch (e) {
      if (e instanceof ReplayCancelled) return 'cancelled';
      await this.recover(e, before);
      return false;
    }
  }

  async apply(before, next) {
    const pluginOnly = stageKey(before) === stageKey(next);
    if (pluginOnly && this.playing && this.stage && this.onlyAhead(before.cues, next.cues)) {
      this.settings = next;
      this.stage.reschedule(next.cues);
      this.untried = true;  // good once a tick has run with them
      return;
    }
    // Paused, the playhead's tick is run anew with the change; a new stage while playing
    // starts again from tick 0 rather than stall the play for a long replay.
    const toTick = this.playing && !pluginOnly ? 0 : this.playhead;
    await this.driver.rebuild(next, toTick, { lend: pluginOnly, cancellable: true });
    this.settings = next;
    this.lastGood = cloneSettings(next);
    this.view.render();
  }

  // Whether two timelines differ only after the tick on screen.
  onlyAhead(a, b) {
    const now = this.stage.tick;
    const past = (cues) => JSON.stringify(cues.filter((c) => c.tick <= now));
    return past(a) === past(b);
  }

  // After a failed change: an expected fault is shown and the previous state stays; a trap
  // shows the banner and restarts the stage from the last good settings.
  async recover(e, before) {
    if (e instanceof FaceTrap) {
      await this.restartAfterTrap(e);
      return;
    }
    this.view.message(isExpected(e) ? e.message : `unexpected: ${e && e.message}`, 'error');
    this.settings = before;
    if (!isExpected(e)) console.error(e);
    // The stage may be half built: run the previous settings anew where they were.
    if (!(e instanceof SettingsError) && !(e instanceof PasteError) && !(e instanceof TimelineError)) {
      try {
        await this.driver.rebuild(before, this.playhead);
        this.view.render();
      } catch (again) {
        await this.restartAfterTrap(again);
      }
    }
    this.view.refresh(true);
  }

  async restartAfterTrap(trap) {
    this.view.banner(`A plug-in stopped with a fault (${trap.message}); the stage was restarted from the last good settings.`);
    const good = this.lastGood || defaultSettings();
    this.settings = valuesAt(cloneSettings(good), 0, this.reader);
    try {
      await this.driver.rebuild(this.settings, 0);
    } catch (e) {
      this.settings = valuesAt(defaultSettings(), 0, this.reader);
      await this.driver.rebuild(this.settings, 0);
      this.view.message(`the last good settings failed too (${e.message}); the defaults are shown`, 'error');
    }
    this.view.render();
    this.persist();
    this.view.refresh();
  }

  // After pictures were added: the waiting settings once none is missing any more.
  takeWaiting() {
    const settings = this.store.takeWaiting();
    return settings ? this.change((s) => Object.assign(s, settings), { whole: true }) : Promise.resolve(false);
  }

  persist() {
    // A link that waits for its pictures stays in the address, and in storage what was there.
    if (this.store.waiting) return;
    const fragment = encodeFragment(this.settings, this.playhead);
    if (location.hash !== fragment) history.replaceState(null, '', fragment);
    storage.storeSettings(this.settings);
  }

  // ---- the playhead -----------------------------------------------------------------------
  // Moves the playhead to `tick` (kept within the timeline); the stage advances the plug-ins'
  // state to it and paints that tick once. Calls made while one runs (a drag of the
  // playhead) are taken together: only the newest tick is shown.
  goTo(tick) {
    this.goal = Math.max(0, Math.min(MAX_TICK, Math.round(tick)));
    if (!this.goalRun) {
      this.goalRun = this.serial(async () => {
        try {
          while (this.goal !== null) {
            const goal = this.goal;
            this.goal = null;
            try {
              await this.driver.goTo(this.settings, goal);
            } catch (e) {
              if (!(e instanceof ReplayCancelled)) throw e;
            }
          }
          this.follow();
        } catch (e) {
          await this.recover(e, this.settings);
        } finally {
          this.goalRun = null;
        }
        this.view.render();
        this.persist();
      });
    }
    return this.goalRun;
  }

  // An opened scene: its settings and timeline, shown at `tick`; one undo step.
  openAt(settings, tick) {
    return this.serial(async () => {
      const before = this.settings;
      try {
        const next = valuesAt(checkSettings(settings), tick, this.reader);
        await this.driver.rebuild(next, tick);
        this.settings = next;
        this.lastGood = cloneSettings(next);
        this.history.record(before, next);
        this.persist();
        this.view.refresh();
        this.view.render();
        return true;
      } catch (e) {
        await this.recover(e, before);
        return false;
      }
    });
  }

  // The controls follow the playhead: the values the cues set up to the tick on screen.
  follow() {
    const shown = valuesAt(this.settings, this.playhead, this.reader);
    if (sameSettings(shown, this.settings)) return;
    this.settings = shown;
    this.view.refresh();
  }

  // One tick of the transport inside play (the play loop); at the end of the loop range
  // the playhead goes back to its start.
  tickOnce() {
    if (!this.stage || this.rebuilding) return false;
    try {
      if (this.loop.on && this.loop.to > this.loop.from && this.stage.tick >= this.loop.to) {
        this.goTo(this.loop.from);
        return false;
      }
      this.driver.step();
      if (this.settings.cues.some((c) => c.tick === this.stage.tick) || this.settings.fallpetal.fill) this.follow();
      if (this.untried) {
        this.untried = false;
        this.lastGood = cloneSettings(this.settings);
      }
      return true;
    } catch (e) {
      this.playing = false;
      this.serial(() => this.recover(e, this.settings));
      return false;
    }
  }

  step() {
    return this.goTo(this.playhead + 1);
  }

  stepBack() {
    return this.goTo(this.playhead - 1);
  }

  restart() {
    return this.goTo(0);
  }

  // ---- commands -----------------------------------------------------------------------------
  // fallpetal's one-shot commands (f, e, h, p, r, x) and t: a cue at the edit tick.
  action(text) {
    if (!this.settings.fallpetal.on) {
      this.view.message('fallpetal is off', 'error');
      return Promise.resolve(false);
    }
    return this.timeline.addCue({ tick: this.editTick(), plugin: 'fallpetal', text });
  }

  // "t" changes the values by its five changes, from the edit tick on.
  changeBy(deltas) {
    return this.action(`t,${deltas.join(',')}`);
  }

  undo() {
    const state = this.history.undo(this.settings);
    return state ? this.replace(state) : Promise.resolve(false);
  }

  redo() {
    const state = this.history.redo(this.settings);
    return state ? this.replace(state) : Promise.resolve(false);
  }

  // A pasted block: see TimelineEditor.paste.
  paste(block) {
    return this.timeline.paste(block);
  }

  // ---- pictures -----------------------------------------------------------------------------
  async addFiles(files) {
    const taken = await this.store.addFiles(files);
    if (taken.length) {
      this.view.refresh();
      await this.takeWaiting();
    }
    return taken;
  }

  async forgetPicture(name) {
    const done = await this.store.forget(name, this.settings);
    if (done) this.view.refresh();
    return done;
  }

  addDecoded(name, bytes, picture) {
    this.store.addDecoded(name, bytes, picture);
  }

  // ---- snapshots ------------------------------------------------------------------------------
  get snapshots() { return this.shelf.named; }

  saveSnapshot(name) {
    const kept = this.shelf.keep(name, this.settings);
    if (kept) this.view.refresh();
    return kept;
  }

  showSnapshot(name) {
    const s = this.shelf.get(name);
    return s ? this.change((d) => Object.assign(d, s), { whole: true }) : Promise.resolve(false);
  }

  deleteSnapshot(name) {
    this.shelf.forget(name);
    this.view.refresh();
  }
}
