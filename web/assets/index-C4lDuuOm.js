// The native file dialog of the Tarnvale window (a framework module of the shell).
//
//   open(options = {}) -> Promise<string | string[] | null>
//     options: { directory?: boolean, multiple?: boolean, title?: string,
//                filters?: [{ name: string, extensions: ["qxd", ...] }] }
//     Shows the system's open dialog for a file (with the filters, matched
//     without regard to letter case) or, with `directory`, for a folder.
//     Resolves with the chosen path (a list when `multiple`), or null when the
//     user cancels.
import { invoke } from "./core-DhEqZVGG.js";

export function open(options = {}) {
  return invoke("plugin:dialog|open", { options });
}
