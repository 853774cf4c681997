// The markup of every screen. Each function answers a string; render writes
// header, screen and footer into #app in one go. Every inserted text goes
// through escapeHtml; only numbers and the fixed tone class names do not.

import { escapeHtml as h } from './escape.js';

const GENERIC_ERROR_HEADING =
  "Sorry — something went wrong on our side, and don't worry, I haven't touched your original.";
const REASSURANCE = 'Your original file is exactly as it was — nothing has been changed.';

function list(items, className = 'highlights') {
  return `<ul class="${className}">${items.map((item) => `<li>${h(item)}</li>`).join('')}</ul>`;
}

// A dimension of a picture preview as a plain number; anything else counts 0.
function dimension(value) {
  const n = Number(value);
  return Number.isFinite(n) && n >= 0 ? Math.floor(n) : 0;
}

export function headerHtml(manifest) {
  const endorsement = manifest?.brand?.endorsement ?? 'by Pellimore';
  return (
    '<header class="app-header">' +
    '<div class="app-title">' +
    `<span class="endorsement"><strong>${h(endorsement)}</strong></span>` +
    `<h1>${h(manifest?.productName)}</h1>` +
    `<span class="tagline">${h(manifest?.tagline)}</span>` +
    '</div>' +
    '<div class="badges">' +
    '<span class="safe-badge" title="This app only reads your files. Originals are never changed.">' +
    '<span class="dot"></span> Read-only &middot; originals never changed</span>' +
    '<span class="safe-badge" title="Your files are never uploaded.">' +
    '<span class="dot"></span> Local-only &middot; your file never leaves this computer</span>' +
    '</div>' +
    '</header>'
  );
}

export function footerHtml(manifest) {
  const notice =
    typeof manifest?.formatNotice === 'string'
      ? `<p class="notice">${h(manifest.formatNotice)}</p>`
      : '';
  return (
    '<footer class="app-footer">' +
    '<p>Everything runs on this computer and your files are never uploaded.</p>' +
    notice +
    '</footer>'
  );
}

export function chooseScreen(state, manifest) {
  const label = manifest?.inputLabel;
  const heading = label ?? 'Choose what to look inside';
  const ariaLabel = `${label ?? 'Choose input'} — press Enter to browse, or drag a file here`;
  const inside = state.inputPath
    ? `<span class="chosen">${h(state.inputPath)}</span>` +
      '<span class="hint">Drag in another, or click to choose a different one.</span>'
    : '<span class="icon" aria-hidden="true">\u{1F4C1}</span>' +
      `<strong>${h(label ?? 'Choose a file')}</strong>` +
      '<span class="hint">Drag one in, or click to browse.</span>' +
      `<span class="hint">${h(manifest?.inputHint ?? '')}</span>`;
  const message = state.dropMessage
    ? `<p class="drop-msg ${state.dropMessage.tone === 'warn' ? 'warn' : 'info'}">${h(state.dropMessage.text)}</p>`
    : '';
  return (
    '<section class="card">' +
    '<div class="step-label">Step 1</div>' +
    `<h2>${h(heading)}</h2>` +
    `<div id="dropzone" class="dropzone" role="button" tabindex="0" aria-label="${h(ariaLabel)}" aria-describedby="drop-msg">` +
    inside +
    '</div>' +
    `<div id="drop-msg" class="drop-msg-region" role="status" aria-live="polite">${message}</div>` +
    '<div class="actions">' +
    `<button type="button" id="scan-btn" class="btn btn-primary"${state.inputPath ? '' : ' disabled'}>See what's recoverable</button>` +
    '</div>' +
    '<p class="hint">The preview reads your file and shows you exactly what\'s inside. Nothing is exported and nothing is changed until you say so.</p>' +
    '</section>'
  );
}

export function workingScreen(state) {
  const step = state.phase === 'exporting' ? 'Step 4 · Exporting' : 'Step 2 · Preview';
  return (
    '<section class="card" aria-live="polite">' +
    `<div class="step-label">${step}</div>` +
    '<h2><span class="spinner" role="status" aria-label="Working"></span>\u00a0 Reading your file…</h2>' +
    `<p class="hint">Looking inside <strong>${h(state.inputPath)}</strong>. Your original is only ever read — never changed.</p>` +
    '</section>'
  );
}

// The alternative text of one picture preview: every "{i}", "{total}" and
// "{name}" of the template replaced.
export function altText(template, position, total, name) {
  return String(template)
    .split('{i}')
    .join(String(position))
    .split('{total}')
    .join(String(total))
    .split('{name}')
    .join(String(name ?? ''));
}

export function altTemplateOf(visualProof) {
  if (typeof visualProof?.altTemplate === 'string') return visualProof.altTemplate;
  return visualProof?.kind === 'rendered-page'
    ? 'A small preview of your recovered document'
    : 'Recovered picture {i} of {total} from your file';
}

function pictureBlock(proof, manifest) {
  const vp = manifest?.visualProof;
  if (!vp || typeof vp !== 'object') return '';
  const heading = `<h3>${h(vp.title)}</h3><p class="proof-intro">${h(vp.intro)}</p>`;
  if (vp.kind === 'data') return `<div class="proof-block proof-data">${heading}</div>`;
  const thumbs = Array.isArray(proof?.thumbs) ? proof.thumbs : [];
  if (thumbs.length === 0) return '';
  const template = altTemplateOf(vp);
  const figures = thumbs
    .map((thumb, index) => {
      const w = dimension(thumb?.width);
      const ht = dimension(thumb?.height);
      const ratio = w === 0 || ht === 0 ? '1 / 1' : `${w} / ${ht}`;
      const alt = altText(template, index + 1, proof.totalFound, thumb?.name);
      return (
        `<figure class="proof-thumb" style="aspect-ratio:${ratio}">` +
        `<img src="${h(thumb?.dataUrl)}" width="${w}" height="${ht}" decoding="async" alt="${h(alt)}">` +
        '</figure>'
      );
    })
    .join('');
  return (
    `<div class="proof-block">${heading}` +
    `<div class="proof-gallery" role="group" aria-label="${h(vp.title)}">${figures}</div>` +
    '</div>'
  );
}

function section(s) {
  const body =
    s.kind === 'snippet'
      ? `<blockquote class="snippet">${h(s.text)}</blockquote>`
      : list(Array.isArray(s.items) ? s.items : []);
  return `<div class="preview-section"><h3>${h(s.title)}</h3>${body}</div>`;
}

function tallies(view) {
  if (!view.tallies || view.tallies.length === 0) return '';
  const cells = view.tallies
    .map(
      (t) =>
        `<div class="tally ${t.tone === 'ok' ? 'ok' : 'neutral'}">` +
        `<div class="n">${Number(t.value)}</div><div class="lbl">${h(t.label)}</div></div>`,
    )
    .join('');
  return `<div class="tallies">${cells}</div>`;
}

// What an export writes. A preview writes only the pictures, so when it named
// some, the manifest's sentences for the text, RTF and IDML files come first
// and the pictures' names take the place of its last sentence, the one about
// pictures; with no names the card keeps every sentence.
function exportCardItems(exportPreview, manifest) {
  const sentences = Array.isArray(manifest?.exportProduces) ? manifest.exportProduces : [];
  if (exportPreview.length === 0) return sentences;
  return [...sentences.slice(0, -1), ...exportPreview];
}

const RESET_BUTTON =
  '<button type="button" id="reset-btn" class="btn btn-ghost">Preview another file</button>';

export function previewScreen(state, manifest) {
  const view = state.preview ?? {};
  const integrity = Array.isArray(view.integrity) ? view.integrity : [];
  const limitations = Array.isArray(view.limitations) ? view.limitations : [];
  const exportPreview = Array.isArray(view.exportPreview) ? view.exportPreview : [];
  const sections = Array.isArray(view.sections) ? view.sections : [];

  let out = '';
  if (integrity.length > 0) {
    const more =
      integrity.length > 1
        ? `<details><summary>How we checked</summary>${list(integrity.slice(1))}</details>`
        : '';
    out +=
      '<section class="card integrity-card">' +
      `<h2><span class="shield" aria-hidden="true">\u2713</span> ${h(integrity[0])}</h2>` +
      more +
      '</section>';
  }

  const snippet =
    typeof state.snippet === 'string' && /\S/.test(state.snippet)
      ? section({ title: 'Recovered text (opening lines)', kind: 'snippet', text: state.snippet })
      : '';
  out +=
    '<section class="card">' +
    '<div class="step-label">Step 2 · Your preview</div>' +
    "<h2>Here's what's in your file</h2>" +
    `<p class="headline">${h(view.headline)}</p>` +
    tallies(view) +
    sections.map(section).join('') +
    pictureBlock(state.proof, manifest) +
    snippet +
    `<div class="actions">${RESET_BUTTON}</div>` +
    '</section>';

  if (limitations.length > 0) {
    out += "<section class=\"card\"><h2>What this tool can't do yet</h2>" + list(limitations) + '</section>';
  }

  const produces = exportCardItems(exportPreview, manifest);
  out +=
    '<section class="card export-card">' +
    '<div class="step-label">Step 3</div>' +
    '<h2>Export your recovered data</h2>' +
    '<p class="hint">Exporting this file will write:</p>' +
    list(produces) +
    '<div class="actions">' +
    '<button type="button" id="export-btn" class="btn btn-gold">Export to a folder…</button>' +
    RESET_BUTTON +
    '</div>' +
    '</section>';
  return out;
}

export function doneScreen(state) {
  return (
    '<section class="card">' +
    '<div class="done-banner"><span>&#10003;</span> Exported — and your original is still untouched</div>' +
    `<p class="hint">Your recovered data was written to:<br><strong>${h(state.exportDir)}</strong></p>` +
    '<div class="actions">' +
    '<button type="button" id="reveal-btn" class="btn btn-primary">Show me the folder</button>' +
    RESET_BUTTON +
    '</div>' +
    '</section>'
  );
}

export function errorScreen(state) {
  const friendly = state.preview?.friendlyError;
  const box = friendly
    ? `<h2>${h(friendly.title)}</h2><p>${h(friendly.why)}</p><p><strong>${h(friendly.reassurance)}</strong></p>`
    : `<h2>${h(GENERIC_ERROR_HEADING)}</h2><p>${h(state.errorMessage)}</p><p><strong>${h(REASSURANCE)}</strong></p>`;
  const button = friendly ? 'Try a different file' : 'Start over';
  return (
    '<section class="card">' +
    `<div class="friendly-error" role="alert">${box}</div>` +
    `<div class="actions"><button type="button" id="reset-btn" class="btn btn-ghost">${button}</button></div>` +
    '</section>'
  );
}

export function screenHtml(state, manifest) {
  switch (state.phase) {
    case 'scanning':
    case 'exporting':
      return workingScreen(state);
    case 'preview':
      return previewScreen(state, manifest);
    case 'done':
      return doneScreen(state);
    case 'error':
      return errorScreen(state);
    default:
      return chooseScreen(state, manifest);
  }
}

// The whole content of #app for the current state.
export function pageHtml(state, manifest) {
  return `${headerHtml(manifest)}<main>${screenHtml(state, manifest)}</main>${footerHtml(manifest)}`;
}
