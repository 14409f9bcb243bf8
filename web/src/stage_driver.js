// Driving the stage: building it from the settings and running it to a tick (the playhead),
// in slices between which the page answers, taking over a plug-in that stands where the new
// one would, and the plug-ins' answers (the live n and g, and the replies of the cues).
import { Stage } from './stage.js';
import { nextTask } from './next_task.js';

// A replay gives way to a newer change; the settings stay as they were.
export class ReplayCancelled extends Error {}

// A stage up to this many pixels stays on screen while its successor is run up; a larger one
// is let go first, so that two never hold memory at once.
const KEEP_SHOWN_PIXELS = 4 * 1024 * 1024;
// A replay gives the page a turn after running this long (input then waits at most about this
// plus one tick).
const REPLAY_SLICE_MS = 12;
// A replay that runs longer than this shows its progress.
const PROGRESS_AFTER_MS = 100;

const replyKey = (c) => `${c.tick}\n${c.plugin}\n${c.text}`;

export class StageDriver {
  // `pictures` is the PictureStore; `view` shows progress; `waits()` says that a newer change
  // waits, so that a cancellable run gives way.
  constructor(factories, pictures, view, waits) {
    this.factories = factories;
    this.store = pictures;
    this.view = view;
    this.waits = waits;
    this.stage = null;
    this.rebuilding = false;
    this.answers = { n: null, g: null };
    this.replies = new Map();  // the reply of every cue sent, by tick, plug-in and text
  }

  get tick() {
    return this.stage ? Math.max(0, this.stage.tick) : 0;
  }

  // A new stage from settings, run from tick 0 up to toTick. With `lend`, a plug-in of the
  // stage on screen whose cues are the new one's is taken over instead of being run again;
  // `cancellable` gives the run up (ReplayCancelled) when a newer change waits.
  async rebuild(settings, toTick, { lend = false, cancellable = false } = {}) {
    this.rebuilding = true;
    const old = this.stage;
    const started = performance.now();
    const same = old && old.pictureGeneration === this.store.generation;
    const lender = lend && same ? old : null;
    // The background scaled for the stage on screen serves again when it is the same.
    const scaled = same && old.backgroundKey === Stage.backgroundKey(settings)
      ? { width: old.width, height: old.height, background: old.background } : null;
    if (old && !lender && old.width * old.height > KEEP_SHOWN_PIXELS) this.stage = null;
    try {
      const stage = new Stage(this.factories);
      await stage.build(settings, this.store.pictures, lender, scaled);
      stage.pictureGeneration = this.store.generation;
      this.collect(await stage.runTo(toTick, this.slices(started, cancellable)));
      this.stage = stage;
    } finally {
      this.rebuilding = false;
      this.view.progress(null);
    }
    this.askAnswers();
  }

  // Runs the stage on screen on to a later tick.
  async runOn(toTick, cancellable) {
    this.rebuilding = true;
    try {
      this.collect(await this.stage.runOn(toTick, this.slices(performance.now(), cancellable)));
    } finally {
      this.rebuilding = false;
      this.view.progress(null);
    }
    this.askAnswers();
  }

  slices(started, cancellable) {
    const pause = async (done, total) => {
      if (performance.now() - started > PROGRESS_AFTER_MS) this.view.progress(done, total);
      await nextTask();
      if (cancellable && this.waits()) throw new ReplayCancelled('a newer change came');
    };
    return { pause, sliceMs: REPLAY_SLICE_MS };
  }

  // The stage at `tick` with `settings`: run on when it is ahead of the stage on screen, else
  // run anew from tick 0.
  async goTo(settings, tick, cancellable = true) {
    if (this.stage && this.stage.tick >= 0 && tick > this.stage.tick && !this.rebuilding) await this.runOn(tick, cancellable);
    else await this.rebuild(settings, tick, { lend: false, cancellable });
  }

  collect(replies) {
    for (const r of replies) this.replies.set(replyKey(r), { result: r.result, text: r.answer });
    while (this.replies.size > 5000) this.replies.delete(this.replies.keys().next().value);
  }

  // What the plug-in answered to a cue, once it was sent.
  replyTo(cue) {
    return this.replies.get(replyKey(cue)) || null;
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

  // One tick of play.
  step() {
    this.collect(this.stage.step());
    this.askAnswers();
  }
}
