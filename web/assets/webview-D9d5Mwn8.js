// The current web view of the Tarnvale window (a framework module of the shell).
//
//   getCurrentWebview() -> { label, windowLabel, onDragDropEvent(handler) }
//   onDragDropEvent(handler) -> Promise<unlisten>
//     Subscribes to the window's file drag-and-drop notifications. File drags
//     onto the window never reach the page as browser drops and the web view
//     never opens a dropped file; instead `handler` is called with
//       { event, id, payload }
//     where payload is
//       { type: "enter", paths: [string...], position: { x, y } }
//       { type: "over", position: { x, y } }
//       { type: "drop", paths: [string...], position: { x, y } }
//       { type: "leave" }
//     (paths are absolute file-system paths, in the order dragged; position
//     in CSS pixels of the web view). The promise rejects when the shell is
//     absent; calling `unlisten()` ends the subscription.

const DRAG_DROP_EVENT = "tarnvale://drag-drop";

function channel() {
  const ipc = window.__TARNVALE_IPC__;
  if (!ipc || typeof ipc.listen !== "function") {
    throw new Error("not running inside the Tarnvale window");
  }
  return ipc;
}

class Webview {
  constructor(label, windowLabel) {
    this.label = label;
    this.windowLabel = windowLabel;
  }

  async onDragDropEvent(handler) {
    const ipc = channel();
    const id = await ipc.listen(DRAG_DROP_EVENT, handler);
    return () => ipc.unlisten(DRAG_DROP_EVENT, id);
  }
}

export function getCurrentWebview() {
  const ipc = window.__TARNVALE_IPC__;
  const meta = ipc && ipc.metadata ? ipc.metadata.currentWebview : { label: "main", windowLabel: "main" };
  return new Webview(meta.label, meta.windowLabel);
}
