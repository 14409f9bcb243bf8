// Which lines of a pasted script are plug-in commands. A line is taken only when it names one
// of the two plug-ins (by name or DLL name) in a shape scripts write, and its command starts
// with a letter that plug-in knows; every other line is answered with the reason it is not.
// Nothing here reads values: the plug-ins' own reader does that (paste.js).

const PLUGIN_LETTERS = {
  fallpetal: new Set(['i', 's', 't', 'g', 'x', 'e', 'f', 'n', 'h', 'p', 'r']),
  agedfilm: new Set(['s']),
};

// Beyond these a block is refused whole: a script section is a few hundred lines, and a
// block far larger is most likely not a script at all.
export const MAX_PASTE_LINES = 5000;
const MAX_PASTE_BYTES = 512 * 1024;

// "fallpetal", "agedfilm", with or without ".dll", any case (Windows names ignore it).
const NAME = String.raw`(fallpetal|agedfilm)(?:\.dll)?`;
const pluginOf = (name) => name.toLowerCase().replace(/\.dll$/, '');

// Attributes that carry a command in a tag: cmd="…", command="…", arg="…", text="…" …
const COMMAND_ATTRIBUTE = /^(?:cmd|command|commands?|args?\d*|argument\d*|params?\d*|text|message|msg|str)$/i;
const PLUGIN_ATTRIBUTE = /^(?:name|plugin|dll)$/i;
const ATTRIBUTE = /([A-Za-z_][\w-]*)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;

// A tag with the plug-in in name="…" and the command in a quoted attribute:
//   [plugin name="fallpetal" cmd="s,4,2,1,14,3"]   <fx dll='agedfilm.dll' arg='s,-1'>
function fromTag(line) {
  let plugin = null;
  let command = null;
  for (const [, key, double, single] of line.matchAll(ATTRIBUTE)) {
    const value = double !== undefined ? double : single;
    if (PLUGIN_ATTRIBUTE.test(key) && new RegExp(`^${NAME}$`, 'i').test(value.trim())) plugin = pluginOf(value.trim());
    else if (COMMAND_ATTRIBUTE.test(key) && command === null) command = value;
  }
  return plugin && command !== null ? { plugin, command, shape: 'tag' } : null;
}

// A call with the plug-in and the command as two quoted arguments:
//   plugin("fallpetal", "s,4,2,1,14,3")   SendMessage 'agedfilm.dll', 's,-1'
const CALL = new RegExp(String.raw`(["'])${NAME}\1\s*,?\s*(["'])(.*?)\3`, 'i');
function fromCall(line) {
  const m = CALL.exec(line);
  return m ? { plugin: pluginOf(m[2]), command: m[4], shape: 'call' } : null;
}

// The name as a word, then ":" or blanks, then the command to the end of the line:
//   fallpetal: s,4,2,1,14,3   agedfilm s,-1   at 0 fallpetal f   send fallpetal.dll e
const BARE = new RegExp(String.raw`(?:^|[\s\[(>@;,])${NAME}(?::\s*|\s+)(\S.*)$`, 'i');
function fromBare(line) {
  const m = BARE.exec(line);
  return m ? { plugin: pluginOf(m[1]), command: m[2].replace(/\s+$/, ''), shape: 'bare' } : null;
}

const NAMES_A_PLUGIN = new RegExp(NAME, 'i');

// The command on one line: { plugin, command, shape } when taken, { why } when not.
export function commandOfLine(line) {
  const found = fromTag(line) || fromCall(line) || fromBare(line);
  if (!found) {
    return { why: NAMES_A_PLUGIN.test(line) ? 'names a plug-in but holds no command for it' : 'names neither plug-in' };
  }
  const { plugin, command } = found;
  const letter = command[0] || '';
  if (!/^[A-Za-z]$/.test(letter)) return { why: `no command for ${plugin} (a command starts with its letter)` };
  // A command is its letter alone or followed by a separator: "effect" is no "e".
  if (/^[A-Za-z]/.test(command[1] || '')) return { why: `“${command.split(/\s/)[0]}” is no command of ${plugin}` };
  // The reason is the command checker's where a reader is at hand (paste.js).
  if (!PLUGIN_LETTERS[plugin].has(letter)) return { why: `${plugin} has no command “${letter}”`, plugin, command };
  return found;
}

// Splits a block into the commands taken and the lines left out (blank lines are neither).
// Throws a RangeError with the message to show when the block is too big to be a script.
export function commandLines(block) {
  const text = String(block);
  const bytes = new TextEncoder().encode(text).length;
  if (bytes > MAX_PASTE_BYTES) {
    throw new RangeError(`the pasted text is ${(bytes / 1024).toFixed(0)} KB, more than a script section ` +
                         `(at most ${MAX_PASTE_BYTES / 1024} KB); nothing was changed`);
  }
  const lines = text.split(/\r?\n|\r/);
  if (lines.length > MAX_PASTE_LINES) {
    throw new RangeError(`the pasted text has ${lines.length} lines, more than a script section ` +
                         `(at most ${MAX_PASTE_LINES}); nothing was changed`);
  }
  const taken = [];
  const ignored = [];
  lines.forEach((raw, index) => {
    if (!raw.trim()) return;
    const found = commandOfLine(raw);
    if (found.why) ignored.push({ line: index + 1, text: raw.trim(), why: found.why, plugin: found.plugin, command: found.command });
    else taken.push({ line: index + 1, ...found });
  });
  return { taken, ignored };
}
