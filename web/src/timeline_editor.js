// Editing the timeline: cues added, moved, copied, changed and deleted, ramps, and pasted
// scripts. Each edit is one change of the scene (one undo step; the moves of one drag share
// a step token and make one too).
import * as T from './timeline.js';
import { readPastedBlock, PasteError } from './paste.js';
import { valuesAt } from './timeline_values.js';

// Lines of a printed game script that are no command: the statements around the sends.
const SCRIPT_STATEMENT = /^\s*(?:#|wait\s+\d+\s*$|sprite\s|plugin\s)/i;

export class TimelineEditor {
  constructor(app) {
    this.app = app;
  }

  get cues() {
    return this.app.settings.cues;
  }

  edit(update, options = {}) {
    return this.app.change((s) => { s.cues = update(s.cues); }, { whole: true, ...options });
  }

  addCue(cue) {
    return this.edit((cues) => T.setCue(cues, T.checkCue(cue)));
  }

  remove(indexes) {
    return this.edit((cues) => T.removeCues(cues, indexes));
  }

  // Moves cues by `delta` ticks; `step` joins the moves of one drag into one undo step.
  move(indexes, delta, step = null) {
    let placed = indexes;
    return this.edit((cues) => {
      const out = T.moveCues(cues, indexes, delta);
      placed = out.indexes;
      return out.cues;
    }, { step }).then((ok) => (ok ? placed : indexes));
  }

  moveTo(index, tick) {
    const cue = this.cues[index];
    return cue ? this.move([index], tick - cue.tick) : Promise.resolve([index]);
  }

  copy(indexes, tick) {
    let placed = [];
    return this.edit((cues) => {
      const out = T.copyCues(cues, indexes, tick);
      placed = out.indexes;
      return out.cues;
    }).then((ok) => (ok ? placed : []));
  }

  setText(index, text) {
    return this.edit((cues) => T.editCue(cues, index, T.checkCue({ ...cues[index], text }).text));
  }

  // The values of `plugin`'s "s" in force at `from` and at `to`, and the "s" cues between them
  // at every `step` ticks (agedfilm's dust sprite is not ramped).
  ramp(plugin, from, to, step) {
    const { reader, settings } = this.app;
    const at = (tick) => valuesAt(settings, tick, reader)[plugin].s;
    const ramp = T.rampCues(plugin, at(from), at(to), from, to, step, plugin === 'agedfilm' ? [5] : []);
    return this.edit((cues) => T.withRamp(cues, ramp));
  }

  // A pasted block. One with `wait` lines is a game script: its sends become the whole
  // timeline, each at the tick its waits reach from 0, and its other statements are left
  // out in silence. Any other block's commands are cues at the edit tick. One undo step.
  async paste(block) {
    const { app } = this;
    let read;
    try {
      read = readPastedBlock(block, app.settings, app.reader);
    } catch (e) {
      app.view.message(e.message, 'error');
      return { ok: false, notes: [], ignored: [] };
    }
    const { ticks, waits } = T.lineTicks(block);
    const at = app.editTick();
    const added = read.commands.map((c) => ({ tick: waits ? ticks[c.line - 1] : at, plugin: c.plugin, text: c.text }));
    const late = added.find((c) => !T.isTick(c.tick));
    if (late) {
      app.view.message(`the pasted script waits past tick ${T.MAX_TICK}, the end of a timeline; nothing was changed`, 'error');
      return { ok: false, notes: [], ignored: [] };
    }
    const ignored = waits ? read.ignored.filter((i) => !SCRIPT_STATEMENT.test(i.text)) : read.ignored;
    const notes = read.notes.slice();
    const checked = [];
    for (const cue of added) {
      try {
        checked.push(T.checkCue(cue));
      } catch (e) {
        if (!(e instanceof T.TimelineError)) throw e;
        notes.push(`${cue.plugin} ${cue.text.slice(0, 40)}: ${e.message}; left out`);
      }
    }
    const ok = await this.edit((cues) => {
      let out = waits ? [] : cues;
      for (const cue of checked) out = waits ? out.concat([cue]) : T.setCue(out, cue);
      return waits ? T.sortCues(out) : out;
    });
    if (ok) {
      for (const cue of checked.filter((c) => c.text[0] === 'g' || c.text[0] === 'n')) {
        const r = app.driver.replyTo(cue);
        if (r) notes.push(`${cue.plugin} ${cue.text} at tick ${cue.tick}: result ${r.result}${r.text ? `, text “${r.text}”` : ''}`);
      }
      if (waits) notes.unshift(`a script with waits: the timeline is now its ${checked.length} commands`);
    }
    return { ok, notes, ignored };
  }
}

export { PasteError };
