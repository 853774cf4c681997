// The page's one state, its phases and every transition between them. The
// platform (command bridge, open dialog, drag-and-drop notifications) is
// handed in, so the flow runs the same against the shell and against fakes.

import { dropRejectionText, extensionOf, multiDropNote, normaliseExtensions, pickDropped } from './drop.js';
import { pageHtml } from './screens.js';
import { buildViewModel } from './view-model.js';

export const PHASES = ['idle', 'chosen', 'scanning', 'preview', 'exporting', 'done', 'error'];

export function initialState() {
  return {
    phase: 'idle',
    inputPath: null,
    preview: null,
    snippet: null,
    proof: null,
    exportDir: null,
    errorMessage: null,
    dropMessage: null,
  };
}

// The rejection of a command is its one-sentence text; anything else that
// failed is an Error whose message says what.
function reasonOf(failure) {
  if (typeof failure === 'string') return failure;
  if (failure && typeof failure.message === 'string') return failure.message;
  return String(failure);
}

function firstLine(text) {
  if (typeof text !== 'string') return '';
  const cut = text.indexOf('\n');
  return cut === -1 ? text : text.slice(0, cut);
}

const SNIPPET_CHARS = 500;
const DEFAULT_MAX_SHOWN = 8;
const DEFAULT_THUMB_EDGE = 240;

export function createPage({ manifest, platform, doc, win, log = console, now = () => Date.now() }) {
  const state = initialState();
  const choosing = () => state.phase === 'idle' || state.phase === 'chosen';
  let dragDepth = 0;
  let notificationsActive = false;

  const discard = () => {
    Promise.resolve()
      .then(() => platform.invoke('discard_preview_staging'))
      .catch(() => {});
  };

  function setHighlight(zone, on) {
    if (on) {
      zone.classList.add('drag-over');
      zone.setAttribute('aria-dropeffect', 'copy');
    } else {
      zone.classList.remove('drag-over');
      zone.removeAttribute('aria-dropeffect');
    }
  }

  function render() {
    const app = doc.getElementById('app');
    if (!app) return;
    app.innerHTML = pageHtml(state, manifest);
    attachHandlers(app);
  }

  function attachHandlers(app) {
    const zone = doc.getElementById('dropzone');
    if (zone) {
      zone.addEventListener('click', () => chooseInput());
      zone.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === ' ' || event.key === 'Spacebar') {
          event.preventDefault();
          chooseInput();
        }
      });
      attachZoneDragEvents(zone);
    }
    doc.getElementById('scan-btn')?.addEventListener('click', () => runPreview());
    doc.getElementById('export-btn')?.addEventListener('click', () => runExport());
    doc.getElementById('reveal-btn')?.addEventListener('click', () => reveal());
    for (const button of app.querySelectorAll('[id="reset-btn"]')) {
      button.addEventListener('click', () => resetAll());
    }
  }

  // The web view's own drag events only keep the highlight, except where no
  // notifications arrive (outside the desktop window): there a drop of files
  // is judged by their names.
  function attachZoneDragEvents(zone) {
    zone.addEventListener('dragenter', (event) => {
      event.preventDefault();
      dragDepth += 1;
      setHighlight(zone, true);
    });
    zone.addEventListener('dragover', (event) => {
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
      setHighlight(zone, true);
    });
    zone.addEventListener('dragleave', () => {
      dragDepth -= 1;
      if (dragDepth <= 0) {
        dragDepth = 0;
        setHighlight(zone, false);
      }
    });
    zone.addEventListener('drop', (event) => {
      event.preventDefault();
      event.stopPropagation();
      dragDepth = 0;
      setHighlight(zone, false);
      if (notificationsActive) return;
      const files = Array.from(event.dataTransfer?.files ?? []);
      takeDrop(files.map((f) => (typeof f.path === 'string' && f.path !== '' ? f.path : f.name)));
    });
  }

  // A drop outside the drop zone must not make the web view open the file.
  function refuseStrayDrops() {
    const refuse = (event) => {
      const zone = doc.getElementById('dropzone');
      if (zone && event.target instanceof win.Node && zone.contains(event.target)) return;
      event.preventDefault();
      if (event.dataTransfer) event.dataTransfer.dropEffect = 'none';
    };
    win.addEventListener('dragover', refuse);
    win.addEventListener('drop', refuse);
  }

  function takeDrop(paths) {
    if (!choosing()) return;
    const chosen = paths.length === 0 ? null : pickDropped(paths, manifest);
    if (chosen === null) {
      state.dropMessage = { tone: 'warn', text: dropRejectionText(paths, manifest) };
      render();
      return;
    }
    state.inputPath = chosen;
    state.phase = 'chosen';
    state.dropMessage = paths.length > 1 ? { tone: 'info', text: multiDropNote(paths.length, chosen) } : null;
    render();
    doc.getElementById('dropzone')?.focus();
  }

  // One drag-and-drop notification of the web view: { type, paths }.
  function onDragDrop(event) {
    const payload = event?.payload ?? event;
    const zone = doc.getElementById('dropzone');
    if (!zone || !choosing()) return;
    switch (payload?.type) {
      case 'enter':
      case 'over':
        setHighlight(zone, true);
        break;
      case 'leave':
        setHighlight(zone, false);
        break;
      case 'drop': {
        setHighlight(zone, false);
        const paths = Array.isArray(payload.paths) ? payload.paths.map(String) : [];
        takeDrop(paths);
        break;
      }
      default:
        break;
    }
  }

  async function chooseInput() {
    if (!choosing()) return;
    const options = { multiple: false, directory: manifest?.inputMode === 'folder' };
    const accepted = Array.isArray(manifest?.acceptedExtensions) ? manifest.acceptedExtensions : [];
    if (manifest?.inputMode === 'file' && accepted.length > 0) {
      options.filters = [{ name: 'Supported files', extensions: accepted }];
    }
    let answer;
    try {
      answer = await platform.openDialog(options);
    } catch (failure) {
      log.warn(`[choose] the open dialog failed: ${reasonOf(failure)}`);
      return;
    }
    if (typeof answer !== 'string' || !choosing()) return;
    state.inputPath = answer;
    state.phase = 'chosen';
    state.dropMessage = null;
    render();
  }

  async function loadProof(view) {
    const vp = manifest?.visualProof;
    const empty = { thumbs: [], totalFound: 0, elapsedMs: 0 };
    if (!vp || typeof vp !== 'object' || vp.kind === 'data') return empty;
    const extensions = normaliseExtensions(vp.sourceExtensions);
    if (extensions.length === 0) return empty;
    const paths = Array.isArray(view?.artefactPaths) ? view.artefactPaths : [];
    const candidates = paths.filter((p) => extensions.includes(extensionOf(p)));
    if (candidates.length === 0) return empty;

    const maxShown = typeof vp.maxShown === 'number' ? vp.maxShown : DEFAULT_MAX_SHOWN;
    const maxEdge = typeof vp.thumbMaxEdge === 'number' ? vp.thumbMaxEdge : DEFAULT_THUMB_EDGE;
    const started = now();
    let thumbs = [];
    try {
      const answer = await platform.invoke('make_thumbnails', {
        paths: candidates.slice(0, Math.max(1, maxShown)),
        maxEdge,
      });
      thumbs = Array.isArray(answer) ? answer : [];
    } catch {
      thumbs = [];
    }
    return { thumbs, totalFound: candidates.length, elapsedMs: now() - started };
  }

  async function runPreview() {
    if (!state.inputPath || state.phase !== 'chosen') return;
    state.phase = 'scanning';
    state.snippet = null;
    state.proof = null;
    render();
    try {
      const result = await platform.invoke('run_delvik', {
        inputPath: state.inputPath,
        exportDir: null,
        phase: 'preview',
      });
      const view = buildViewModel(manifest, result);
      state.preview = view;
      if (!view.ok) {
        discard();
        state.phase = 'error';
        render();
        return;
      }
      if (view.snippetPath) {
        try {
          const text = await platform.invoke('read_text_snippet', { path: view.snippetPath, maxChars: SNIPPET_CHARS });
          state.snippet = typeof text === 'string' ? text : null;
        } catch {
          state.snippet = null;
        }
      }
      state.proof = await loadProof(view);
      if (state.proof.totalFound > 0) {
        log.log(
          `[preview] visual proof: ${state.proof.thumbs.length}/${state.proof.totalFound} thumbnails in ${Math.round(state.proof.elapsedMs)}ms`,
        );
      }
      discard();
      state.phase = 'preview';
      render();
    } catch (failure) {
      discard();
      state.preview = null;
      state.phase = 'error';
      state.errorMessage = `In plain terms: the delvik tool couldn't start (${reasonOf(failure)}).`;
      render();
    }
  }

  async function runExport() {
    if (!state.inputPath || state.phase !== 'preview') return;
    let folder;
    try {
      folder = await platform.openDialog({ directory: true, multiple: false });
    } catch (failure) {
      log.warn(`[export] the folder dialog failed: ${reasonOf(failure)}`);
      return;
    }
    if (typeof folder !== 'string' || state.phase !== 'preview') return;
    state.phase = 'exporting';
    render();
    try {
      const result = await platform.invoke('run_delvik', {
        inputPath: state.inputPath,
        exportDir: folder,
        phase: 'export',
      });
      if (result.exitCode !== 0) {
        state.phase = 'error';
        state.errorMessage = `In plain terms: the export run didn't finish cleanly. ${firstLine(result.stderr)}`;
        render();
        return;
      }
      state.exportDir = folder;
      state.phase = 'done';
      render();
    } catch (failure) {
      state.phase = 'error';
      state.errorMessage = `In plain terms: the export couldn't run (${reasonOf(failure)}).`;
      render();
    }
  }

  function reveal() {
    if (state.phase !== 'done' || !state.exportDir) return;
    Promise.resolve()
      .then(() => platform.invoke('reveal_in_folder', { path: state.exportDir }))
      .catch(() => {});
  }

  function resetAll() {
    Object.assign(state, initialState());
    discard();
    render();
  }

  async function start() {
    Object.assign(state, initialState());
    if (typeof manifest?.productName === 'string') doc.title = manifest.productName;
    const tint = manifest?.brand?.tint;
    if (typeof tint === 'string' && tint !== '') doc.documentElement.style.setProperty('--tint', tint);
    render();
    refuseStrayDrops();
    try {
      await platform.onDragDrop(onDragDrop);
      notificationsActive = true;
    } catch (failure) {
      log.warn(`[drop] drag-and-drop notifications are unavailable, choose by dialog: ${reasonOf(failure)}`);
    }
  }

  return {
    state,
    start,
    render,
    chooseInput,
    runPreview,
    loadProof,
    runExport,
    resetAll,
    onDragDrop,
  };
}
