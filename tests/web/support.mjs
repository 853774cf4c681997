// Shared by the page tests: the page's manifest, a document with #app, and a
// fake platform that records every call the page makes.

import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { JSDOM } from 'jsdom';
import { initialState } from '../../web/assets/page.js';

export const WEB_ASSETS = new URL('../../web/assets/', import.meta.url);

// The page's copy of the manifest: the generated module when the build made
// one (ctest names it), else the shell's file without its development section.
export async function loadManifest() {
  const generated = process.env.TARNVALE_PAGE_MANIFEST_JS;
  if (generated) return structuredClone((await import(pathToFileURL(generated).href)).default);
  const json = JSON.parse(readFileSync(new URL('../../web/product-manifest.json', import.meta.url), 'utf8'));
  delete json.development;
  return json;
}

export function makeDom() {
  return new JSDOM('<!doctype html><html lang="en"><head><title>Delvik</title></head><body><div id="app"></div></body></html>', {
    url: 'https://page.test/',
  });
}

// Parses a markup string into a detached element, to inspect what render
// would show.
export function parse(html) {
  const { window } = new JSDOM('<!doctype html><body></body>');
  const holder = window.document.createElement('div');
  holder.innerHTML = html;
  return holder;
}

// A platform whose answers the test chooses. `answers[command]` is a value, or
// a function of the arguments that returns one (throw or return a rejected
// promise to reject). Every call lands in `calls`, dialogs included.
export function fakePlatform({ answers = {}, dialog = [], dragDrop = 'ok' } = {}) {
  const calls = [];
  const dialogAnswers = [...dialog];
  let dropHandler = null;
  return {
    calls,
    commands: () => calls.filter((c) => c.kind === 'invoke').map((c) => c.command),
    drop: (event) => dropHandler(event),
    platform: {
      invoke: async (command, args) => {
        calls.push({ kind: 'invoke', command, args });
        const answer = answers[command];
        return typeof answer === 'function' ? answer(args) : answer ?? null;
      },
      openDialog: async (options) => {
        calls.push({ kind: 'dialog', options });
        return dialogAnswers.length > 0 ? dialogAnswers.shift() : null;
      },
      onDragDrop: async (handler) => {
        if (dragDrop !== 'ok') throw new Error(dragDrop);
        dropHandler = handler;
        return () => {};
      },
    },
  };
}

export function quietLog() {
  const lines = { log: [], warn: [] };
  return { lines, log: { log: (l) => lines.log.push(l), warn: (l) => lines.warn.push(l) } };
}

// Lets started but unawaited promise chains (a click's handler) run out.
export async function settle() {
  for (let i = 0; i < 10; i += 1) await new Promise((resolve) => setImmediate(resolve));
}

// One file entry of a run report, with the keys the page reads.
export function entry(fields = {}) {
  return {
    input_path: '/docs/brochure.qxd',
    status: 'recovered',
    version: '3.3',
    pages_recovered: 0,
    stories_recovered: 0,
    characters_recovered: 0,
    text_boxes_recovered: 0,
    picture_boxes_recovered: 0,
    lines_recovered: 0,
    linked_images_found: 0,
    linked_images_missing: 0,
    geometry: { units: 'points', pages: [] },
    fonts_noted: [],
    color_profiles_noted: [],
    outputs: [],
    integrity_note: '',
    limitations: [],
    ...fields,
  };
}

export function reportText(entries) {
  const recovered = entries.filter((e) => ['recovered', 'recovered_synthetic'].includes(e.status)).length;
  return JSON.stringify(
    {
      tool: 'Tarnvale',
      schema_version: 2,
      generated_unix_seconds: 1700000000,
      summary: { files_seen: entries.length, files_recovered: recovered, files_not_recovered: entries.length - recovered },
      files: entries,
    },
    null,
    2,
  );
}

export const VERIFIED = {
  algorithm: 'SHA-256',
  before: '3f2a9c0d81b7e6542a0c9d8e7f6a5b4c3d2e1f0a9b8c7d6e5f4a3b2c1d0e9f8a',
  after: '3f2a9c0d81b7e6542a0c9d8e7f6a5b4c3d2e1f0a9b8c7d6e5f4a3b2c1d0e9f8a',
  verified: true,
};

export function delvikResult(fields = {}) {
  return { exitCode: 0, reportJson: '', stderr: '', stdout: '', exportDir: '', integrity: VERIFIED, ...fields };
}

// The page's state with some fields set.
export function pageState(fields) {
  return { ...initialState(), ...fields };
}

// The view of a successful preview of one small document, with some fields
// set.
export function successView(fields = {}) {
  return {
    ok: true,
    headline: 'Read “a.qxd”: 1 page, 0 text stories, 0 images.',
    tallies: [{ label: 'page', value: 1, tone: 'ok' }],
    sections: [{ title: "What's inside", kind: 'stats', items: ['1 page recovered with their layout geometry'] }],
    integrity: ['line one'],
    limitations: [],
    exportPreview: ['a.txt'],
    artefactPaths: ['/x/a.txt'],
    snippetPath: null,
    ...fields,
  };
}
