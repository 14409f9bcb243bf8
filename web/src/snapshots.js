// Snapshots: named scenes, timeline and all, kept in this browser to flip between on the same
// tick.
import { cloneSettings } from './settings.js';
import * as storage from './storage.js';

export class Snapshots {
  constructor(view) {
    this.view = view;
    this.named = storage.loadSnapshots();
  }

  // Keeps `settings` under `name`; answers false (with a message) for an empty name.
  keep(name, settings) {
    const key = String(name).trim();
    if (!key) {
      this.view.message('a snapshot needs a name', 'error');
      return false;
    }
    this.named[key] = cloneSettings(settings);
    if (!storage.storeSnapshots(this.named)) this.view.message('the browser would not keep the snapshot', 'error');
    return true;
  }

  get(name) {
    return this.named[name] ? cloneSettings(this.named[name]) : null;
  }

  forget(name) {
    delete this.named[name];
    storage.storeSnapshots(this.named);
  }
}
