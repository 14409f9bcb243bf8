// The lines under the stage: the newest first, at most three, none twice; a note goes after
// ten seconds and an error after thirty, and a line given a key (such as a recording's) is
// replaced by the next line with that key, so that nothing old stays on screen.
import { el } from './dom.js';

const MAX_LINES = 3;
const LIFETIME_MS = { note: 10000, error: 30000 };

export class Messages {
  constructor() {
    this.lifetimes = { ...LIFETIME_MS };
    this.box = el('div', { class: 'messages', 'aria-live': 'polite', 'data-test': 'messages' });
  }

  show(text, kind = 'note', key = null) {
    for (const old of [...this.box.children]) {
      if (old.textContent === text || (key && old.dataset.key === key)) this.drop(old);
    }
    const line = el('div', { class: `message ${kind}`, role: kind === 'error' ? 'alert' : 'status', text,
      'data-key': key || undefined });
    line.timer = setTimeout(() => this.drop(line), this.lifetimes[kind] || this.lifetimes.note);
    this.box.prepend(line);
    while (this.box.children.length > MAX_LINES) this.drop(this.box.lastChild);
  }

  drop(line) {
    clearTimeout(line.timer);
    line.remove();
  }
}
