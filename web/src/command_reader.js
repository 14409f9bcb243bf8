// A module instance of its own for reading and checking commands that are not sent: the
// pasted lines (the plug-ins' ReadInt through fx_read_arguments) and the Script panel's
// notes (the command checker through fx_check_command). Neither needs a stage, so this one
// never gets one, and it answers while the stage is being rebuilt.
import { Face } from './face.js';

export async function commandReader(factories) {
  return new Face(await factories.fallpetal());
}

// The checker's notes on a command, or none while there is no reader yet.
export function commandNotes(reader, plugin, command) {
  return reader ? reader.checkCommand(plugin, command) : [];
}
