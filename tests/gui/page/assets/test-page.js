// The window tests' page: it loads the framework modules the way the real
// page does, subscribes to drag-and-drop notifications, and leaves what it
// saw on window.testPage for the WebDriver tests to read.
const state = { ready: false, events: [], subscribeError: null };
window.testPage = state;

const core = await import("./core-DhEqZVGG.js");
const webview = await import("./webview-D9d5Mwn8.js");
const dialog = await import("./index-C4lDuuOm.js");
state.invoke = core.invoke;
state.open = dialog.open;

const zone = document.getElementById("dropzone");
const list = document.getElementById("events");
try {
  await webview.getCurrentWebview().onDragDropEvent((event) => {
    const p = event.payload;
    state.events.push(p);
    zone.classList.toggle("drag-over", p.type === "enter" || p.type === "over");
    if (p.type !== "over") {
      const item = document.createElement("li");
      item.textContent = p.type + (p.paths ? " " + JSON.stringify(p.paths) : "");
      list.appendChild(item);
    }
  });
} catch (e) {
  state.subscribeError = String(e && e.message ? e.message : e);
}
document.getElementById("status").textContent =
  window.inlineScriptRan ? "inline script ran" : "ready; inline script blocked";
state.ready = true;
