// Injected: which window and web view the page runs in.
(function () {
  "use strict";
  window.__TARNVALE_IPC__.metadata = {
    currentWindow: { label: "main" },
    currentWebview: { label: "main", windowLabel: "main" }
  };
})();
