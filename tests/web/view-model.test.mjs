import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildViewModel, checksumLine, friendlyWhy } from '../../web/assets/view-model.js';
import { delvikResult, entry, loadManifest, reportText } from './support.mjs';

const manifest = await loadManifest();

const FAILURE_TITLE = "Sorry — I can't open this one yet, and don't worry, I haven't touched your original.";
const REASSURANCE = 'Your original file is exactly as it was — nothing has been changed.';
const NOT_QUARK =
  "This file doesn't look like a QuarkXPress document inside — it may have been renamed, truncated, or saved by a version this build doesn't read yet.";
const STOPPED =
  "The file didn't read the way a QuarkXPress document normally does, so rather than guess, the scan stopped.";
const UNTOUCHED_NOTE = 'Your original file is exactly as it was — nothing has been changed.';

function assertFailure(view, why, message) {
  assert.deepEqual(
    view,
    {
    ok: false,
    headline: '',
    tallies: [],
    sections: [],
    integrity: [],
    limitations: [],
    exportPreview: [],
    artefactPaths: [],
    friendlyError: { title: FAILURE_TITLE, why, reassurance: REASSURANCE },
    },
    message,
  );
}

test('a run without a usable report fails with a why taken from stderr and stdout', () => {
  const cases = [
    {
      name: 'engine crash',
      result: {
        exitCode: 101,
        stderr: 'That file defeated the recovery engine. Your original is untouched, and nothing was written.',
      },
      why: STOPPED,
    },
    { name: 'too short in capitals', result: { exitCode: 1, stderr: 'Input is TOO Short to read' }, why: NOT_QUARK },
    { name: 'keyword in stdout only', result: { exitCode: 3, stdout: 'not a supported document' }, why: NOT_QUARK },
    // The two texts are joined without a separator before the search.
    { name: 'keyword across both', result: { exitCode: 3, stderr: 'too ', stdout: 'short' }, why: NOT_QUARK },
    { name: 'white space only', result: { reportJson: ' \n\t ' }, why: STOPPED },
    { name: 'not JSON', result: { reportJson: '{"files": [', stderr: 'too short' }, why: NOT_QUARK },
    { name: 'no entries', result: { reportJson: reportText([]) }, why: STOPPED },
  ];
  for (const { name, result, why } of cases) {
    assertFailure(buildViewModel(manifest, delvikResult({ integrity: null, ...result })), why, name);
  }
});

test('a report with entries but none recovered fails with the first entry note', () => {
  const note = 'This document was saved without any text or pages. ' + UNTOUCHED_NOTE;
  const empty = entry({ status: 'recovered_empty', integrity_note: note });
  const v5 = entry({ status: 'identified_v5_stream_obfuscated', integrity_note: 'second note' });
  assertFailure(buildViewModel(manifest, delvikResult({ reportJson: reportText([empty, v5]) })), note);

  // A blank note falls back to the wording chosen from the note itself.
  const blank = entry({ status: 'not_quarkxpress', integrity_note: '   ' });
  assertFailure(buildViewModel(manifest, delvikResult({ reportJson: reportText([blank]), stderr: 'too short' })), STOPPED);
});

test('friendlyWhy keeps a note with text and otherwise searches the text', () => {
  assert.equal(friendlyWhy(' kept as it is ', 'too short'), ' kept as it is ');
  assert.equal(friendlyWhy('', 'This is Not A Supported file'), NOT_QUARK);
  assert.equal(friendlyWhy('\n', 'something else'), STOPPED);
});

test('one small recovered document uses the singular forms', () => {
  const one = entry({
    input_path: '/Users/kim/Work/Brochure.qxd',
    version: '3.3',
    pages_recovered: 1,
    stories_recovered: 1,
    characters_recovered: 1,
    text_boxes_recovered: 1,
    picture_boxes_recovered: 0,
    linked_images_found: 0,
    integrity_note: UNTOUCHED_NOTE,
  });
  const view = buildViewModel(manifest, delvikResult({ reportJson: reportText([one]), integrity: null }));
  assert.equal(view.ok, true);
  assert.deepEqual(view.tallies, [
    { label: 'page', value: 1, tone: 'ok' },
    { label: 'text story', value: 1, tone: 'ok' },
    { label: 'images', value: 0, tone: 'neutral' },
  ]);
  assert.deepEqual(view.sections, [
    {
      title: "What's inside",
      kind: 'stats',
      items: [
        'Recognised as: QuarkXPress 3.3',
        '1 page recovered with their layout geometry',
        '1 text story (1 character) recovered',
        '1 text box and 0 picture boxes located',
        'No embedded pictures were found in this file',
      ],
    },
  ]);
  assert.equal(view.headline, 'Read “Brochure.qxd”: 1 page, 1 text story, 0 images.');
  assert.deepEqual(view.integrity, [UNTOUCHED_NOTE]);
  assert.equal(view.snippetPath, null);
  assert.equal('friendlyError' in view, false);
});

test('several entries sum their counts and the headline counts the files left behind', () => {
  const a = entry({
    input_path: '/d/a.qxd',
    version: '4.0-4.1',
    pages_recovered: 2,
    stories_recovered: 3,
    characters_recovered: 120,
    text_boxes_recovered: 4,
    picture_boxes_recovered: 1,
    linked_images_found: 1,
  });
  const broken = entry({ input_path: '/d/b.qxd', status: 'hostile_or_malformed', pages_recovered: 9 });
  const b = entry({
    input_path: '/d/c.qxt',
    status: 'recovered_synthetic',
    version: null,
    pages_recovered: 1,
    stories_recovered: 0,
    text_boxes_recovered: 0,
    picture_boxes_recovered: 2,
    linked_images_found: 2,
  });
  const view = buildViewModel(manifest, delvikResult({ reportJson: reportText([a, broken, b]) }));
  assert.equal(
    view.headline,
    'Read 2 files: 3 pages, 3 text stories, 3 images. 1 file(s) could not be recovered — details below.',
  );
  assert.deepEqual(view.tallies, [
    { label: 'pages', value: 3, tone: 'ok' },
    { label: 'text stories', value: 3, tone: 'ok' },
    { label: 'images', value: 3, tone: 'ok' },
  ]);
  assert.deepEqual(view.sections[0].items, [
    'Recognised as: QuarkXPress 4.0-4.1',
    '3 pages recovered with their layout geometry',
    '3 text stories (120 characters) recovered',
    '4 text boxes and 3 picture boxes located',
    '3 embedded images recovered',
  ]);
});

test('zero counts take the plural forms and a missing version gives no "Recognised as" item', () => {
  const bare = { input_path: '/d/x.qxd', status: 'recovered' };
  const view = buildViewModel(manifest, delvikResult({ reportJson: JSON.stringify({ files: [bare] }) }));
  assert.deepEqual(view.tallies, [
    { label: 'pages', value: 0, tone: 'ok' },
    { label: 'text stories', value: 0, tone: 'neutral' },
    { label: 'images', value: 0, tone: 'neutral' },
  ]);
  assert.deepEqual(view.sections[0].items, [
    '0 pages recovered with their layout geometry',
    '0 text stories (0 characters) recovered',
    '0 text boxes and 0 picture boxes located',
    'No embedded pictures were found in this file',
  ]);
  assert.equal(view.headline, 'Read “x.qxd”: 0 pages, 0 text stories, 0 images.');
});

test('outputs give the export names, the preview candidates and the first text file', () => {
  const a = entry({ outputs: ['/out/a/pictures/pic-1.bmp', '/out/a/Brochure.TXT', '/out/a/Brochure.rtf'] });
  const b = entry({ input_path: '/d/b.qxd', outputs: ['/out/b/b.txt'] });
  const view = buildViewModel(manifest, delvikResult({ reportJson: reportText([a, b]) }));
  assert.deepEqual(view.exportPreview, ['pic-1.bmp', 'Brochure.TXT', 'Brochure.rtf', 'b.txt']);
  assert.deepEqual(view.artefactPaths, [
    '/out/a/pictures/pic-1.bmp',
    '/out/a/Brochure.TXT',
    '/out/a/Brochure.rtf',
    '/out/b/b.txt',
  ]);
  assert.equal(view.snippetPath, '/out/a/Brochure.TXT');
});

test('the integrity list puts the checksum line before the non-empty notes', () => {
  const entries = [
    entry({ integrity_note: 'first note' }),
    entry({ integrity_note: '' }),
    entry({ integrity_note: '  ' }),
  ];
  const view = buildViewModel(manifest, delvikResult({ reportJson: reportText(entries) }));
  assert.deepEqual(view.integrity, [
    'Your original is untouched — checksum verified (SHA-256 3f2a9c0d81b7… identical before and after the scan).',
    'first note',
    '  ',
  ]);
});

test('checksumLine words a verified, a changed and a skipped check', () => {
  const before = 'aaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb';
  const after = 'ccccccccccccdddddddddddddddddddddddddddddddddddddddddddddddddddd';
  const cases = [
    {
      integrity: { algorithm: 'SHA-256', before, after: before, verified: true },
      line: 'Your original is untouched — checksum verified (SHA-256 aaaaaaaaaaaa… identical before and after the scan).',
    },
    {
      integrity: { algorithm: 'SHA-256', before, after, verified: false },
      line: "Heads-up: the file's checksum changed during the scan (before aaaaaaaaaaaa…, after cccccccccccc…). Please tell us — this should never happen.",
    },
    {
      integrity: { algorithm: 'SHA-256', before, after: '', verified: false },
      line: "Heads-up: the file's checksum changed during the scan (before aaaaaaaaaaaa…, after …). Please tell us — this should never happen.",
    },
    {
      integrity: {
        algorithm: 'SHA-256',
        before: '',
        after: '',
        verified: false,
        skipped: 'Input is a folder — per-file checks are done by the tool itself.',
      },
      line: null,
    },
    { integrity: null, line: null },
  ];
  for (const { integrity, line } of cases) assert.equal(checksumLine({ integrity }), line);
});

test('limitations: the report first, then the manifest sentences not yet listed', () => {
  const [first, second, third] = manifest.limitations;
  const shared = 'Pictures in EPS format are listed but not written.';
  const entries = [entry({ limitations: [shared, second] }), entry({ limitations: [shared] })];
  const view = buildViewModel(manifest, delvikResult({ reportJson: reportText(entries) }));
  assert.deepEqual(view.limitations, [shared, second, shared, first, third]);
});

test('a failure view takes neither the checksum line nor the manifest limitations', () => {
  const view = buildViewModel(manifest, delvikResult({ reportJson: reportText([]) }));
  assert.deepEqual(view.integrity, []);
  assert.deepEqual(view.limitations, []);
});

test('odd report values count as missing instead of breaking the view', () => {
  const odd = {
    files: [
      null,
      { status: 'recovered', input_path: 7, pages_recovered: '4', outputs: ['/o/a.bmp', 3, null], limitations: 'x' },
    ],
  };
  const view = buildViewModel(manifest, delvikResult({ reportJson: JSON.stringify(odd) }));
  assert.equal(view.ok, true);
  assert.equal(view.tallies[0].value, 0);
  assert.deepEqual(view.artefactPaths, ['/o/a.bmp']);
  assert.equal(view.headline, 'Read “”: 0 pages, 0 text stories, 0 images. 1 file(s) could not be recovered — details below.');
  assertFailure(buildViewModel(manifest, delvikResult({ reportJson: '42' })), STOPPED);
  assertFailure(buildViewModel(manifest, null), STOPPED);
});
