// The page's script: starts the page against the desktop shell. The
// framework's page modules are loaded on first use.

import manifest from './product-manifest.js';
import { createPage } from './page.js';

const platform = {
  invoke: async (command, args) => (await import('./core-DhEqZVGG.js')).invoke(command, args),
  openDialog: async (options) => (await import('./index-C4lDuuOm.js')).open(options),
  onDragDrop: async (handler) =>
    (await import('./webview-D9d5Mwn8.js')).getCurrentWebview().onDragDropEvent(handler),
};

createPage({ manifest, platform, doc: document, win: window, log: console }).start();
