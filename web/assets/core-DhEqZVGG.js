// Command bridge of the Tarnvale window (a framework module of the shell).
//
//   invoke(cmd, args = {}) -> Promise
//     Calls a shell command by name with a JSON object of camelCase arguments:
//     the page's commands ("run_delvik", "make_thumbnails", "read_text_snippet",
//     "discard_preview_staging", "reveal_in_folder") or a framework service
//     ("plugin:<service>|<command>", allowed only as the shell grants it).
//     Resolves with the command's JSON answer. Rejects with the shell's
//     rejection value itself: for the page's commands a one-sentence string;
//     an Error when the page runs outside the Tarnvale window.
//   isShell() -> boolean
//     Whether the page runs inside the Tarnvale window.

function channel() {
  const ipc = window.__TARNVALE_IPC__;
  return ipc && typeof ipc.invoke === "function" ? ipc : null;
}

export function isShell() {
  return channel() !== null;
}

export function invoke(cmd, args = {}) {
  const ipc = channel();
  if (!ipc) return Promise.reject(new Error("not running inside the Tarnvale window"));
  return ipc.invoke(cmd, args);
}
