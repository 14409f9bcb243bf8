// The studio's controller: the settings, the maker's pictures and the running stage. Every
// change goes through change(): it is checked, recorded for undo, written to the address and
// to storage, and reaches the plug-ins either as commands at the next tick (while playing)
// or by running the stage anew up to the tick on screen (while paused, and for changes of
// the stage itself), so that what is shown is always what a script would show.
import { checkSettings, cloneSettings, defaultSettings, picturesNamed, sameSettings, SettingsError } from './settings.js';
import { encodeFragment, decodeFragment } from './fragment.js';
import { History } from './history.js';
import { Stage, StageError } from './stage.js';
import { FaceError, FaceTrap } from './face.js';
import { setupCommands } from './commands.js';
import { decodePicture, pictureName, PictureError } from './pictures.js';
import * as storage from './storage.js';
import { readPastedBlock, PasteError } from './paste.js';
import { commandReader } from './command_reader.js';
import { standIn, waitingMessage } from './waiting_link.js';
import { nextTask } from './next_task.js';

const EXPECTED = [SettingsError, StageError, FaceError, PictureError, PasteError];
const isExpected = (e) => EXPECTED.some((type) => e instanceof type);

// A replay gives way to a newer change; the settings stay as they were.
class ReplayCancelled extends Error {}

// A stage up to this many pixels stays on screen while its successor is run up; a larger one
// is let go first, so that two never hold memory at once.
const KEEP_SHOWN_PIXELS = 4 * 1024 * 1024;
// A replay gives the page a turn after running this long (input then waits at most about this
// plus one tick).
const REPLAY_SLICE_MS = 12;
// A replay that runs longer than this shows its progress.
const PROGRESS_AFTER_MS = 100;

// Settings whose change needs a new stage; the rest are the plug-ins' commands.
function stageKey(s) {
  return JSON.stringify([s.screen, s.background, s.sprites, s.order, s.fallpetal.on,
                         s.agedfilm.on, s.agedfilm.everyDraw, s.seed]);
}

export class App {
  constructor(factories, view) {
    this.factories = factories;
    this.view = view;  // { message(text, kind), banner(text), refresh(), render() }
    this.settings = defaultSettings();
    this.pictures = new Map();      // name -> decoded picture
    this.pictureBytes = new Map();  // name -> the file's bytes, for the exported scene
    this.history = new History();
    this.snapshots = storage.loadSnapshots();
    this.stage = null;
    this.playing = false;
    this.lastGood = null;
    this.busy = Promise.resolve();
    this.answers = { n: null, g: null };
    this.replies = [];
    this.pendingChanges = [];
    this.pictureGeneration = 0;  // counts changes of the pictures held, for lending a plug-in
    // How a replay reports itself: after how long it shows its progress, and a hook called
    // between its slices with the ticks done, the ticks to do and the replay's serial number
    // (the browser tests hold a replay there to act while it runs).
    this.replayWatch = { progressAfterMs: PROGRESS_AFTER_MS, onSlice: null, replays: 0 };
  }

  // Settings at start: the address first, then storage, then the defaults. A broken address
  // is reported and the stored (or default) settings are used instead.
  async start(hash) {
    this.reader = await commandReader(this.factories);
    const kept = await storage.loadKeptPictures();
    for (const [name, bytes] of kept) {
      try {
        this.addDecoded(name, bytes, await decodePicture(name, bytes));
      } catch { /* a kept picture the browser no longer reads: left out */ }
    }
    let settings = null;
    try {
      settings = decodeFragment(hash);
    } catch (e) {
      this.view.message(`${e.message}; the last settings are shown instead`, 'error');
    }
    settings = settings || storage.loadStoredSettings() || defaultSettings();
    settings = this.waitForPictures(settings);
    this.settings = settings;
    await this.rebuild(settings, 0, []);
    this.lastGood = cloneSettings(settings);
    this.persist();
  }

  // The address changed by hand or by a link opened in this tab: its settings, or a message
  // and the state as it was.
  followAddress(hash) {
    let settings;
    try {
      settings = decodeFragment(hash);
    } catch (e) {
      this.view.message(`${e.message}; the settings on screen are kept`, 'error');
      this.persist();
      return Promise.resolve(false);
    }
    if (!settings || sameSettings(settings, this.settings)) return Promise.resolve(true);
    this.waiting = null;
    const shown = this.waitForPictures(settings);
    return this.change((s) => Object.assign(s, shown));
  }

  missingPictures(s) {
    return picturesNamed(s).filter((n) => !this.pictures.has(n));
  }

  // Runs work one at a time, so that a slider dragged fast never overlaps two rebuilds.
  serial(work) {
    const run = this.busy.then(work);
    this.busy = run.catch(() => {});
    return run;
  }

  // A new stage from settings, run from tick 0 up to toTick, keeping `actions`. With `lend`,
  // a plug-in of the stage on screen that stands where the new one would is taken over
  // instead of being run again; `cancellable` gives the replay up (ReplayCancelled) when a
  // newer change waits. The page answers input between slices of the replay, and one that
  // runs long shows its progress.
  async rebuild(settings, toTick, actions, { lend = false, cancellable = false } = {}) {
    this.rebuilding = true;
    const serial = ++this.replayWatch.replays;
    const old = this.stage;
    const started = performance.now();
    // Where the stage stood is kept for a recovery.
    if (old) this.position = { tick: Math.max(0, old.tick), actions: old.actions() };
    const lender = lend && old && old.pictureGeneration === this.pictureGeneration ? old : null;
    if (old && !lender && old.width * old.height > KEEP_SHOWN_PIXELS) this.stage = null;
    try {
      const stage = new Stage(this.factories);
      await stage.build(settings, this.pictures, actions, lender);
      stage.pictureGeneration = this.pictureGeneration;
      const pause = async (done, total) => {
        if (performance.now() - started > this.replayWatch.progressAfterMs) this.view.progress(done, total);
        if (this.replayWatch.onSlice) await this.replayWatch.onSlice(done, total, serial);
        await nextTask();
        if (cancellable && this.pendingChanges.length) throw new ReplayCancelled('a newer change came');
      };
      this.collect(await stage.runTo(toTick, { pause, sliceMs: REPLAY_SLICE_MS }));
      this.stage = stage;
    } finally {
      this.rebuilding = false;
      this.view.progress(null);
    }
    this.askAnswers();
    this.view.render();
  }

  collect(replies) {
    for (const r of replies) {
      if (r.text[0] === 'g' || r.text[0] === 'n') this.replies.push(r);
    }
    if (this.replies.length > 20) this.replies.splice(0, this.replies.length - 20);
  }

  // The live answers of "n" and "g", asked after every frame (asking changes nothing).
  askAnswers() {
    if (!this.stage || !this.stage.face('fallpetal')) {
      this.answers = { n: null, g: null };
      return;
    }
    const n = this.stage.ask('fallpetal', 'n');
    const g = this.stage.ask('fallpetal', 'g');
    this.answers = { n: n.result, g: g.text, paused: g.result };
  }

  // Changes the settings through mutate(copy); answers true when the change was taken.
  // Changes that arrive while one is being applied (a slider dragged) are taken together in
  // the next run, so that only the newest settings are played; a replay still running when
  // one arrives gives way, and its changes are taken with the newer ones.
  change(mutate, { record = true } = {}) {
    return new Promise((resolve) => {
      this.pendingChanges.push({ mutate, record, resolve });
      if (!this.pendingRun) this.pendingRun = this.serial(() => this.applyPending());
    });
  }

  async applyPending() {
    const batch = this.pendingChanges;
    this.pendingChanges = [];
    this.pendingRun = null;
    const outcome = await this.applyBatch(batch);
    if (outcome === 'cancelled') {
      this.pendingChanges.unshift(...batch);
      return;
    }
    for (const c of batch) c.resolve(outcome);
  }

  async applyBatch(batch) {
    const before = this.settings;
    const draft = cloneSettings(before);
    const record = batch.some((c) => c.record);
    const beforeState = this.state();
    try {
      for (const c of batch) c.mutate(draft);
      const next = checkSettings(draft);
      // The host is never handed a picture name it does not hold.
      const missing = this.missingPictures(next);
      if (missing.length) throw new SettingsError(`not in the studio: ${missing.join(', ')}; add it with “Add pictures” first`);
      if (sameSettings(next, before)) return true;
      await this.apply(before, next);
      if (record) this.history.record(beforeState, this.state());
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
    const at = this.stage
      ? { tick: Math.max(0, this.stage.tick), actions: this.stage.actions() }
      : this.position || { tick: 0, actions: [] };
    const pluginOnly = stageKey(before) === stageKey(next);
    if (pluginOnly && this.playing && this.stage) {
      this.settings = next;
      this.queueDifferences(before, next);
      this.untried = true;  // good once a tick has run with them
      return;
    }
    // Paused, the same tick is run anew with the change; a new stage while playing starts
    // again from tick 0 rather than stall the play for a long replay.
    const toTick = this.playing ? 0 : at.tick;
    const actions = this.playing ? [] : at.actions;
    await this.rebuild(next, toTick, actions, { lend: pluginOnly && !this.playing, cancellable: true });
    this.settings = next;
    this.lastGood = cloneSettings(next);
  }

  // While playing: the commands whose text the change altered, at the next tick.
  queueDifferences(before, next) {
    const a = setupCommands(before);
    const b = setupCommands(next);
    const [loadA, sA] = a.fallpetal;
    const [loadB, sB] = b.fallpetal;
    if (loadA !== loadB) {
      this.stage.queue('fallpetal', loadB);
      if (next.fallpetal.fill) this.stage.queue('fallpetal', 'f');
    } else if (next.fallpetal.fill && !before.fallpetal.fill) this.stage.queue('fallpetal', 'f');
    if (sA !== sB) this.stage.queue('fallpetal', sB);
    if (a.agedfilm[0] !== b.agedfilm[0]) this.stage.queue('agedfilm', b.agedfilm[0]);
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
    if (!(e instanceof SettingsError) && !(e instanceof PasteError)) {
      const { tick, actions } = this.stage
        ? { tick: Math.max(0, this.stage.tick), actions: this.stage.actions() }
        : this.position || { tick: 0, actions: [] };
      try {
        await this.rebuild(before, tick, actions);
      } catch (again) {
        await this.restartAfterTrap(again);
      }
    }
    this.view.refresh(true);
  }

  async restartAfterTrap(trap) {
    this.view.banner(`A plug-in stopped with a fault (${trap.message}); the stage was restarted from the last good settings.`);
    const good = this.lastGood || defaultSettings();
    this.settings = cloneSettings(good);
    try {
      await this.rebuild(good, 0, []);
    } catch (e) {
      this.settings = defaultSettings();
      await this.rebuild(this.settings, 0, []);
      this.view.message(`the last good settings failed too (${e.message}); the defaults are shown`, 'error');
    }
    this.persist();
    this.view.refresh();
  }

  // Settings naming pictures the studio lacks wait for them (kept in this.waiting); answers
  // what the stage can show meanwhile.
  waitForPictures(settings) {
    const missing = this.missingPictures(settings);
    if (!missing.length) return settings;
    this.waiting = settings;
    this.view.message(waitingMessage(missing), 'error');
    return standIn(settings, missing);
  }

  // After pictures were added: the waiting settings once none is missing any more.
  takeWaiting() {
    if (!this.waiting) return Promise.resolve(false);
    const missing = this.missingPictures(this.waiting);
    if (missing.length) {
      this.view.message(waitingMessage(missing), 'note');
      return Promise.resolve(false);
    }
    const settings = this.waiting;
    this.waiting = null;
    this.view.message('all its pictures are here: the link\'s settings are applied');
    return this.change((s) => Object.assign(s, settings));
  }

  persist() {
    // A link that waits for its pictures stays in the address, and in storage what was there.
    if (this.waiting) return;
    const fragment = encodeFragment(this.settings);
    if (location.hash !== fragment) history.replaceState(null, '', fragment);
    storage.storeSettings(this.settings);
  }

  // What undo and redo step between: the settings and the one-shot commands sent so far.
  state() {
    return { settings: this.settings, actions: this.stage ? this.stage.actions() : [] };
  }

  // Back to a state of the history: the same commands at the same ticks are replayed up to
  // the tick on screen; when only settings differ they change as any change does.
  // With `tick`, the stage is run anew up to that tick instead (an imported scene).
  restore(state, tick = null) {
    if (!state) return Promise.resolve(false);
    if (tick === null && JSON.stringify(state.actions) === JSON.stringify(this.state().actions)) {
      return this.change((s) => Object.assign(s, state.settings), { record: false });
    }
    return this.serial(async () => {
      const before = this.settings;
      try {
        const toTick = tick === null ? Math.max(0, this.stage ? this.stage.tick : 0) : tick;
        await this.rebuild(state.settings, toTick, state.actions);
        this.settings = cloneSettings(state.settings);
        this.lastGood = cloneSettings(state.settings);
        this.persist();
        this.view.refresh();
        return true;
      } catch (e) {
        await this.recover(e, before);
        return false;
      }
    });
  }

  // One tick of the transport, outside play (step) or inside it (the play loop).
  tickOnce() {
    if (!this.stage || this.rebuilding) return false;
    try {
      this.collect(this.stage.step());
      this.askAnswers();
      if (this.answers.g && this.pendingRead) this.takeReport();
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
    return this.serial(async () => {
      if (this.tickOnce()) this.view.render();
    });
  }

  restart() {
    return this.serial(async () => {
      try {
        await this.rebuild(this.settings, 0, []);
      } catch (e) {
        await this.recover(e, this.settings);
      }
    });
  }

  // fallpetal's one-shot commands (f, e, h, p, r, x): sent at the next tick; while paused the
  // page runs that tick so that the command shows.
  action(text) {
    return this.serial(async () => {
      const before = this.state();
      if (!this.stage.queue('fallpetal', text)) {
        this.view.message('fallpetal is off', 'error');
        return;
      }
      this.history.record(before, this.state());
      if (!this.playing && this.tickOnce()) this.view.render();
    });
  }

  // "t" changes the values by its five changes: the plug-in does the sums, and the page
  // reads the result back with "g" after the tick.
  changeBy(deltas) {
    return this.serial(async () => {
      if (!this.stage.queue('fallpetal', `t,${deltas.join(',')}`)) {
        this.view.message('fallpetal is off', 'error');
        return;
      }
      this.pendingRead = true;
      if (!this.playing) {
        if (this.tickOnce()) this.view.render();
      }
    });
  }

  // Takes the plug-in's settings report as the petal values (after a "t").
  takeReport() {
    this.pendingRead = false;
    const { values } = this.stage.host.readArguments(this.answers.g, 5);
    const before = this.state();
    const next = cloneSettings(before.settings);
    next.fallpetal.s = values;
    this.settings = next;
    this.history.record(before, this.state());
    this.persist();
    this.view.refresh();
  }

  undo() {
    return this.restore(this.history.undo(this.state()));
  }

  redo() {
    return this.restore(this.history.redo(this.state()));
  }

  // A pasted block: settings from its s, t and i lines, its actions sent at the next tick.
  paste(block) {
    return this.serial(async () => {
      let read;
      try {
        read = readPastedBlock(block, this.settings, this.reader);
      } catch (e) {
        this.view.message(e.message, 'error');
        return { ok: false, notes: [], ignored: [] };
      }
      const fp = read.settings.fallpetal;
      if (fp.kind === 'files') {
        fp.layers.forEach((layer, k) => {
          if (layer.on && !layer.picture.startsWith('builtin:') && !this.pictures.has(layer.picture)) {
            read.notes.push(`layer ${k}: '${layer.picture}' is not in the studio; the layer is off until you add it`);
            layer.on = false;
          }
        });
      }
      return { ok: true, read, before: this.state() };
    }).then(async (outcome) => {
      if (!outcome.ok) return outcome;
      const { read } = outcome;
      // One step of undo for the whole block, its one-shot commands included.
      const ok = await this.change((s) => Object.assign(s, read.settings), { record: false });
      if (ok) {
        await this.serial(async () => {
          for (const a of read.actions) this.stage.queue(a.plugin, a.text);
          for (const a of read.asks) {
            const r = this.stage.ask(a.plugin, a.text);
            if (r) read.notes.push(`${a.plugin} ${a.text}: result ${r.result}${r.text ? `, text “${r.text}”` : ''}`);
          }
          this.history.record(outcome.before, this.state());
          if (read.actions.length && !this.playing && this.tickOnce()) this.view.render();
        });
      }
      return { ok, notes: read.notes, ignored: read.ignored };
    });
  }

  // The maker's own picture files, by picker or drop. Answers the names taken.
  async addFiles(files) {
    const taken = [];
    for (const file of files) {
      const name = pictureName(file.name);
      try {
        const bytes = new Uint8Array(await file.arrayBuffer());
        const picture = await decodePicture(name, bytes);
        this.addDecoded(name, bytes, picture);
        const kept = await storage.keepPicture(name, bytes);
        if (!kept) {
          this.view.message(`${name} is used now but too big to keep in this browser (over ` +
                            `${storage.MAX_KEPT_PICTURE_BYTES / 1024 / 1024} MB): a reload will not have it`, 'note');
        }
        taken.push(name);
      } catch (e) {
        this.view.message(e instanceof PictureError ? e.message : `${name}: ${e.message}`, 'error');
      }
    }
    if (taken.length) {
      this.view.refresh();
      await this.takeWaiting();
    }
    return taken;
  }

  // Takes a picture out of the studio and the browser's storage, unless the settings use it.
  async forgetPicture(name) {
    const settings = this.settings;
    const uses = [];
    if (settings.background.kind === 'picture' && settings.background.picture === name) uses.push('the background');
    for (const sp of settings.sprites) if (sp.source === name) uses.push(`sprite ${sp.number}`);
    settings.fallpetal.layers.forEach((l, k) => {
      if (settings.fallpetal.kind === 'files' && l.picture === name) uses.push(`fallpetal layer ${k}`);
    });
    if (uses.length) {
      this.view.message(`${name} is in use by ${uses.join(', ')}; choose another picture there first`, 'error');
      return false;
    }
    // The browser's copy goes first: the picture leaves the studio only once the delete is
    // committed, so that a reload right after Forget cannot bring it back.
    if (!(await storage.forgetPicture(name))) {
      this.view.message(`${name} could not be removed from this browser's storage; it stays`, 'error');
      return false;
    }
    this.pictures.delete(name);
    this.pictureGeneration++;
    this.pictureBytes.delete(name);
    this.view.refresh();
    return true;
  }

  addDecoded(name, bytes, picture) {
    this.pictureGeneration++;
    this.pictures.set(name, picture);
    this.pictureBytes.set(name, bytes);
  }

  // Snapshots: named settings to flip between on the same tick.
  saveSnapshot(name) {
    const key = String(name).trim();
    if (!key) {
      this.view.message('a snapshot needs a name', 'error');
      return false;
    }
    this.snapshots[key] = cloneSettings(this.settings);
    if (!storage.storeSnapshots(this.snapshots)) this.view.message('the browser would not keep the snapshot', 'error');
    this.view.refresh();
    return true;
  }

  showSnapshot(name) {
    const s = this.snapshots[name];
    if (!s) return Promise.resolve(false);
    return this.change((d) => Object.assign(d, cloneSettings(s)));
  }

  deleteSnapshot(name) {
    delete this.snapshots[name];
    storage.storeSnapshots(this.snapshots);
    this.view.refresh();
  }

  // The stage is reproduced by a scene that plays the timeline up to the tick on screen.
  timeline() {
    return this.stage ? this.stage.timeline : [];
  }
}

