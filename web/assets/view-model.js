// Turns the answer of a preview run (the shell's DelvikResult with the run
// report text inside) into what the preview and friendly error screens show.

import { baseName } from './drop.js';

export const FAILURE_TITLE =
  "Sorry — I can't open this one yet, and don't worry, I haven't touched your original.";
export const REASSURANCE = 'Your original file is exactly as it was — nothing has been changed.';

const RECOVERED_STATUSES = ['recovered', 'recovered_synthetic'];

const NOT_QUARK_WHY =
  "This file doesn't look like a QuarkXPress document inside — it may have been renamed, truncated, or saved by a version this build doesn't read yet.";
const STOPPED_WHY =
  "The file didn't read the way a QuarkXPress document normally does, so rather than guess, the scan stopped.";

// Report values are read defensively: a missing or mistyped number counts as
// 0, a list as empty and a text as empty.
function count(entry, key) {
  const v = entry?.[key];
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

function text(entry, key) {
  const v = entry?.[key];
  return typeof v === 'string' ? v : '';
}

function texts(entry, key) {
  const v = entry?.[key];
  return Array.isArray(v) ? v.filter((item) => typeof item === 'string') : [];
}

export function friendlyWhy(note, searched) {
  const n = typeof note === 'string' ? note : '';
  if (/\S/.test(n)) return n;
  const lower = String(searched ?? '').toLowerCase();
  if (lower.includes('not a supported') || lower.includes('too short')) return NOT_QUARK_WHY;
  return STOPPED_WHY;
}

function failureView(why) {
  return {
    ok: false,
    headline: '',
    tallies: [],
    sections: [],
    integrity: [],
    limitations: [],
    exportPreview: [],
    artefactPaths: [],
    friendlyError: { title: FAILURE_TITLE, why, reassurance: REASSURANCE },
  };
}

// The first 12 characters of a digest (the whole text when shorter).
function digestHead(value) {
  return (typeof value === 'string' ? value : '').slice(0, 12);
}

export function checksumLine(result) {
  const check = result?.integrity;
  if (check === null || typeof check !== 'object') return null;
  if (typeof check.skipped === 'string' && check.skipped !== '') return null;
  if (check.verified === true) {
    return `Your original is untouched — checksum verified (SHA-256 ${digestHead(check.before)}… identical before and after the scan).`;
  }
  return `Heads-up: the file's checksum changed during the scan (before ${digestHead(check.before)}…, after ${digestHead(check.after)}…). Please tell us — this should never happen.`;
}

function plural(n, one, many) {
  return n === 1 ? one : many;
}

function parseReport(reportJson) {
  if (typeof reportJson !== 'string' || reportJson.trim() === '') return null;
  try {
    return JSON.parse(reportJson);
  } catch {
    return null;
  }
}

function buildQuarkView(report, result) {
  const entries = Array.isArray(report?.files) ? report.files : [];
  if (entries.length === 0) {
    return failureView(friendlyWhy('', text(result, 'stderr') + text(result, 'stdout')));
  }
  const recovered = entries.filter((e) => RECOVERED_STATUSES.includes(text(e, 'status')));
  if (recovered.length === 0) {
    const note = text(entries[0], 'integrity_note');
    return failureView(friendlyWhy(note, note));
  }

  const sum = (key) => recovered.reduce((total, e) => total + count(e, key), 0);
  const P = sum('pages_recovered');
  const S = sum('stories_recovered');
  const C = sum('characters_recovered');
  const T = sum('text_boxes_recovered');
  const B = sum('picture_boxes_recovered');
  const I = sum('linked_images_found');

  const tallies = [
    { label: plural(P, 'page', 'pages'), value: P, tone: 'ok' },
    { label: plural(S, 'text story', 'text stories'), value: S, tone: S > 0 ? 'ok' : 'neutral' },
    { label: plural(I, 'image', 'images'), value: I, tone: I > 0 ? 'ok' : 'neutral' },
  ];

  const items = [];
  const version = text(recovered[0], 'version');
  if (version !== '') items.push(`Recognised as: QuarkXPress ${version}`);
  items.push(`${P} page${plural(P, '', 's')} recovered with their layout geometry`);
  items.push(`${S} text stor${plural(S, 'y', 'ies')} (${C} character${plural(C, '', 's')}) recovered`);
  items.push(`${T} text box${plural(T, '', 'es')} and ${B} picture box${plural(B, '', 'es')} located`);
  items.push(I > 0 ? `${I} embedded image${plural(I, '', 's')} recovered` : 'No embedded pictures were found in this file');

  const subject =
    recovered.length === 1 ? `“${baseName(text(recovered[0], 'input_path'))}”` : `${recovered.length} files`;
  let headline = `Read ${subject}: ${P} page${plural(P, '', 's')}, ${S} text stor${plural(S, 'y', 'ies')}, ${I} image${plural(I, '', 's')}.`;
  const missed = entries.length - recovered.length;
  if (missed > 0) headline += ` ${missed} file(s) could not be recovered — details below.`;

  const outputs = recovered.flatMap((e) => texts(e, 'outputs'));
  const snippet = outputs.find((p) => p.toLowerCase().endsWith('.txt'));

  return {
    ok: true,
    headline,
    tallies,
    sections: [{ title: "What's inside", kind: 'stats', items }],
    integrity: recovered.map((e) => text(e, 'integrity_note')).filter((note) => note !== ''),
    limitations: recovered.flatMap((e) => texts(e, 'limitations')),
    exportPreview: outputs.map((p) => baseName(p)),
    artefactPaths: outputs,
    snippetPath: snippet === undefined ? null : snippet,
  };
}

// One builder per report kind; "quarkxpress" is the only kind so far and
// serves any manifest that names none.
const BUILDERS = { quarkxpress: buildQuarkView };

export function buildViewModel(manifest, result) {
  const report = parseReport(result?.reportJson);
  const kind = manifest?.reportKind;
  const builder = Object.hasOwn(BUILDERS, kind) ? BUILDERS[kind] : buildQuarkView;
  const view = builder(report, result);
  if (!view.ok) return view;

  const line = checksumLine(result);
  if (line !== null) view.integrity.unshift(line);
  const own = Array.isArray(manifest?.limitations) ? manifest.limitations : [];
  for (const limitation of own) {
    if (typeof limitation === 'string' && !view.limitations.includes(limitation)) {
      view.limitations.push(limitation);
    }
  }
  return view;
}
