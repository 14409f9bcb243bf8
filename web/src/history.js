// Undo and redo over the scene: each step is the settings with the whole timeline of cues, so
// going back plays the stage anew up to the playhead with that step's cues. The changes of one
// gesture (a slider or a cue dragged) carry one `step` token and make one undo step.
import { cloneSettings } from './settings.js';

const LIMIT = 200;

// The scene without the values the controls show at the playhead (they follow the cues).
const scene = (s) => JSON.stringify({ ...s, fallpetal: { on: s.fallpetal.on }, agedfilm: { on: s.agedfilm.on, everyDraw: s.agedfilm.everyDraw } });

export class History {
  constructor() {
    this.past = [];
    this.future = [];
    this.openStep = null;
  }

  // Records that `before` was replaced by `after`; a change that changes nothing is not, and
  // a change of the gesture whose step is still open joins that step.
  record(before, after, step = null) {
    if (scene(before) === scene(after)) return;
    this.future = [];
    if (step !== null && step === this.openStep && this.past.length) return;
    this.openStep = step;
    this.past.push(cloneSettings(before));
    if (this.past.length > LIMIT) this.past.shift();
  }

  undo(current) {
    this.openStep = null;
    if (!this.past.length) return null;
    this.future.push(cloneSettings(current));
    return this.past.pop();
  }

  redo(current) {
    this.openStep = null;
    if (!this.future.length) return null;
    this.past.push(cloneSettings(current));
    return this.future.pop();
  }
}
