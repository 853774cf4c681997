// Injected: the page's event listeners. listen(event, callback) registers
// with the shell and gives the listener id; the shell hands events to
// deliver() as JSON text {"event","payload"}, never as script.
(function () {
  "use strict";
  var ipc = window.__TARNVALE_IPC__;
  var listeners = new Map();
  ipc.listen = function (event, callback) {
    return ipc
      .invoke("plugin:event|listen", { event: event, target: { kind: "Webview", label: "main" } })
      .then(function (id) {
        listeners.set(id, { event: event, callback: callback });
        return id;
      });
  };
  ipc.unlisten = function (event, id) {
    listeners.delete(id);
    return ipc.invoke("plugin:event|unlisten", { event: event, eventId: id });
  };
  ipc.deliver = function (text) {
    var message = JSON.parse(text);
    listeners.forEach(function (listener, id) {
      if (listener.event !== message.event) return;
      try {
        listener.callback({ event: message.event, id: id, payload: message.payload });
      } catch (e) {
        console.error(e);
      }
    });
  };
})();
