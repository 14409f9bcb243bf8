// Undo and redo over what is on screen: each step is a state, the settings and the one-shot
// commands sent so far with their ticks ({tick, plugin, text}: f, e, h, p, r, x). Going back
// replays the stage with the state's settings and commands up to the tick on screen, so that
// an "e" that emptied the screen is undone as surely as a changed slider.
import { cloneSettings } from './settings.js';

const LIMIT = 200;

const copy = (state) => ({ settings: cloneSettings(state.settings), actions: state.actions.map((a) => ({ ...a })) });
const sameState = (a, b) => JSON.stringify(a.settings) === JSON.stringify(b.settings) &&
  JSON.stringify(a.actions) === JSON.stringify(b.actions);

export class History {
  constructor() {
    this.past = [];
    this.future = [];
  }

  // Records that `before` was replaced by `after`; a change that changes nothing is not.
  record(before, after) {
    if (sameState(before, after)) return;
    this.past.push(copy(before));
    if (this.past.length > LIMIT) this.past.shift();
    this.future = [];
  }

  undo(current) {
    if (!this.past.length) return null;
    this.future.push(copy(current));
    return this.past.pop();
  }

  redo(current) {
    if (!this.future.length) return null;
    this.past.push(copy(current));
    return this.future.pop();
  }
}
