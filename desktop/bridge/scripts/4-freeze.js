// Injected last: the channel can no longer be replaced or changed by the page.
(function () {
  "use strict";
  var ipc = window.__TARNVALE_IPC__;
  Object.freeze(ipc.metadata);
  Object.freeze(ipc);
  Object.defineProperty(window, "__TARNVALE_IPC__", {
    value: ipc, writable: false, configurable: false, enumerable: false
  });
})();
