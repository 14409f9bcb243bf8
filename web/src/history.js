// Undo and redo over whole settings: each change pushes the settings it replaced.
import { cloneSettings, sameSettings } from './settings.js';

const LIMIT = 200;

export class History {
  constructor() {
    this.past = [];
    this.future = [];
  }

  // Records that `before` was replaced; a change that changes nothing is not recorded.
  record(before, after) {
    if (sameSettings(before, after)) return;
    this.past.push(cloneSettings(before));
    if (this.past.length > LIMIT) this.past.shift();
    this.future = [];
  }

  undo(current) {
    if (!this.past.length) return null;
    this.future.push(cloneSettings(current));
    return this.past.pop();
  }

  redo(current) {
    if (!this.future.length) return null;
    this.past.push(cloneSettings(current));
    return this.future.pop();
  }
}
