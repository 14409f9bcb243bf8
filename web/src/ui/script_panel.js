// The script panel: the command strings with copy buttons, and pasting from a script.
import { el, button, group } from './dom.js';
import { gameScript, gameScriptText } from '../commands.js';
import { commandNotes } from '../command_reader.js';
import { sceneText } from '../scene_export.js';

// The whole timeline as the game script, printed by the printer of `fxpreview --print-script`
// (through the module's face) from the scene the page exports; null where the module has no
// printer.
export function printedScript(app) {
  const s = app.settings;
  if (!app.reader || !app.reader.m._fx_print_named_script) return null;
  try {
    return app.reader.printScript(sceneText(s, s.cues, 0, app.length), { shell: app.scriptShell || 'cmd' });
  } catch (e) {
    return `# the script cannot be printed: ${e.message}\n`;
  }
}

export function scriptPanel(view) {
  view.scriptList = el('ol', { class: 'script', 'aria-label': 'the script commands', 'data-test': 'script' });
  view.structures.push([() => (printedScript(view.app) ?? JSON.stringify([gameScript(view.s), !!view.app.reader])), () => buildScript(view)]);
  const pasteBox = el('textarea', { rows: 4, cols: 40, id: 'paste', 'data-test': 'paste',
    placeholder: 'paste command strings from your script, one a line' });
  pasteBox.addEventListener('keydown', (e) => e.stopPropagation());
  view.pasteNotes = el('ul', { class: 'notes', 'aria-live': 'polite', 'data-test': 'paste-notes' });
  const apply = button('Apply pasted', 'the controls follow the pasted commands', async () => {
    const { ok, notes, ignored } = await view.app.paste(pasteBox.value);
    view.pasteNotes.replaceChildren(...pasteNoteLines(ok, notes, ignored).map((n) => el('li', { text: n })));
  }, 'paste-apply');
  const copyAll = () => copy(view, printedScript(view.app) ?? gameScriptText(gameScript(view.s)));
  const panel = group('Script', el('div', { class: 'script-columns' },
    el('div', {}, el('div', { class: 'script-head' },
      button('Copy all', 'the whole timeline as the game script: sprites, plug-in loads, sends and waits, with notes as # lines', copyAll, 'copy-all'),
      shellChoice(view)),
      view.scriptList),
    el('div', {}, el('label', { for: 'paste', text: 'Paste from a script' }), pasteBox, apply, view.pasteNotes)));
  panel.classList.add('script-panel');
  return panel;
}

// The copy hints of the script's notes: for Windows' cmd (as fxpreview.exe prints them) or a
// POSIX shell (as fxpreview on Linux does).
function shellChoice(view) {
  const select = el('select', { 'aria-label': 'copy hints in the script for', 'data-test': 'script-shell',
    title: 'how the notes say to copy the picture files into the game folder' },
    el('option', { value: 'cmd', text: 'copy hints: Windows' }), el('option', { value: 'sh', text: 'copy hints: sh' }));
  select.addEventListener('change', () => {
    view.app.scriptShell = select.value;
    view.refresh();
  });
  return select;
}

// What a paste did: its notes, then every line it left out (the first 100 of them).
const SHOWN_IGNORED = 100;
function pasteNoteLines(ok, notes = [], ignored = []) {
  // A note quoting a long line is cut, so that a 10,000-character line is not shown whole.
  const lines = notes.map((n) => (n.length > 200 ? `${n.slice(0, 200)}…` : n));
  if (ok && !notes.length) lines.push('taken as it stands');
  for (const i of ignored.slice(0, SHOWN_IGNORED)) lines.push(`line ${i.line}: “${i.text.slice(0, 80)}” ${i.why}; left out`);
  if (ignored.length > SHOWN_IGNORED) lines.push(`… and ${ignored.length - SHOWN_IGNORED} more lines left out`);
  return lines;
}

// The set-up in order: notes, sprite loads, plug-in loads, commands with a Copy each. A
// statement the game cannot take as it stands is marked with what to put in its place, and a
// command the plug-in will read otherwise than it looks carries the checker's notes.
function buildScript(view) {
  const printed = printedScript(view.app);
  if (printed !== null) {
    view.scriptList.replaceChildren(...printedLines(view, printed));
    return;
  }
  const items = gameScript(view.s).map((entry, i) => {
    if (entry.kind === 'note') return el('li', { class: 'script-note', 'data-test': `script-line-${i}`, text: entry.text });
    const shown = entry.kind === 'send' ? `${entry.plugin}: ${entry.command}` : entry.text;
    const copied = entry.kind === 'send' ? entry.command : entry.text;
    return el('li', { class: entry.mark ? 'script-marked' : null },
      el('code', { 'data-test': `script-line-${i}`, text: shown }),
      button('Copy', `copy “${copied}”`, () => copy(view, copied), `copy-${i}`),
      entry.mark ? el('span', { class: 'script-mark', role: 'note', title: entry.mark, 'aria-label': entry.mark,
        'data-test': `script-mark-${i}`, text: ` ⚠ ${entry.short}` }) : null,
      entry.file ? el('div', { class: 'script-file', 'data-test': `script-file-${i}`, text: entry.file }) : null,
      ...(entry.kind === 'send' ? commandNotes(view.app.reader, entry.plugin, entry.command) : [])
        .map((note) => el('div', { class: 'script-check', role: 'note', 'data-test': `script-check-${i}`, text: note })));
  });
  view.scriptList.replaceChildren(...items);
}

// The printed script a line each: "#" lines as notes, statements with a Copy each (for a
// send, the command text alone), a command the plug-in reads otherwise than it looks with the
// checker's notes.
function printedLines(view, text) {
  const lines = text.replace(/\n$/, '').split('\n');
  const items = lines.map((line, i) => {
    if (line.startsWith('#')) return el('li', { class: 'script-note', 'data-test': `script-line-${i}`, text: line.slice(2) });
    const send = /^send (\S+) (.*)$/.exec(line);
    const copied = send ? send[2] : line;
    return el('li', { class: line.startsWith('wait ') ? 'script-wait' : null },
      el('code', { 'data-test': `script-line-${i}`, text: line }),
      button('Copy', `copy “${copied}”`, () => copy(view, copied), `copy-${i}`),
      ...(send ? commandNotes(view.app.reader, send[1], send[2]) : [])
        .map((note) => el('div', { class: 'script-check', role: 'note', 'data-test': `script-check-${i}`, text: note })));
  });
  // The notes before the first statement fold into one line, so that the first command shows
  // at once; they open with a click and are in the copied text.
  const head = lines.findIndex((line) => !line.startsWith('#'));
  if (head <= 1) return items;
  return [el('li', { class: 'script-head-notes' }, el('details', {},
    el('summary', { 'data-test': 'script-notes', text: `${head} notes: ${lines[0].slice(2, 70)}…` }),
    el('ol', { class: 'script-notes' }, ...items.slice(0, head)))), ...items.slice(head)];
}

async function copy(view, text) {
  try {
    await navigator.clipboard.writeText(text);
    view.message(`copied: ${text.split('\n')[0]}${text.includes('\n') ? ' …' : ''}`);
  } catch {
    view.error('the browser did not allow copying; select the text and copy it by hand');
  }
}
