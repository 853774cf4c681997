// Injected into every page before its own scripts: the command channel.
// __TARNVALE_IPC__.invoke(cmd, args) posts {"cmd","args"} as JSON text to
// the shell and settles with the shell's answer: the value, or a rejection
// with the error value itself (a sentence for the page's commands).
(function () {
  "use strict";
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.tarnvale;
  var ipc = {};
  ipc.invoke = function (cmd, args) {
    if (!channel) {
      return Promise.reject(new Error("the shell's command channel is not available"));
    }
    var text;
    try {
      text = JSON.stringify({ cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(e);
    }
    return channel.postMessage(text).then(function (reply) {
      var envelope = JSON.parse(reply);
      if (envelope.ok) return envelope.value;
      throw envelope.error;
    });
  };
  window.__TARNVALE_IPC__ = ipc;
})();
