import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createPage } from '../../web/assets/page.js';
import { delvikResult, entry, fakePlatform, loadManifest, makeDom, quietLog, reportText, settle } from './support.mjs';

const manifest = await loadManifest();

const DOC = '/Users/kim/Work/Brochure.qxd';
const STAGING = '/home/kim/.local/share/com.pellimore.tarnvale/preview-staging/exports';
const NOTE = 'Your original file is exactly as it was — nothing has been changed.';

// The answer of a preview that wrote `outputs`.
function previewAnswer(outputs = []) {
  const e = entry({ input_path: DOC, pages_recovered: 2, stories_recovered: 1, outputs, integrity_note: NOTE });
  return delvikResult({ reportJson: reportText([e]) });
}

async function startPage({ answers = {}, dialog = [], dragDrop, state = {}, m = manifest } = {}) {
  const dom = makeDom();
  const fake = fakePlatform({ answers, dialog, dragDrop });
  const { lines, log } = quietLog();
  const page = createPage({ manifest: m, platform: fake.platform, doc: dom.window.document, win: dom.window, log });
  await page.start();
  if (Object.keys(state).length > 0) {
    Object.assign(page.state, state);
    page.render();
  }
  const $ = (selector) => dom.window.document.querySelector(selector);
  const $$ = (selector) => [...dom.window.document.querySelectorAll(selector)];
  return { dom, page, fake, lines, $, $$, doc: dom.window.document };
}

test('each phase draws the screen, ids and buttons the flow relies on', async () => {
  const { page, $, $$ } = await startPage();
  const view = { ok: true, headline: 'h', tallies: [], sections: [], integrity: [], limitations: [], exportPreview: [], artefactPaths: [] };
  const phases = [
    { phase: 'idle', ids: ['dropzone', 'drop-msg', 'scan-btn'], resets: 0, scanDisabled: true },
    { phase: 'chosen', inputPath: DOC, ids: ['dropzone', 'drop-msg', 'scan-btn'], resets: 0, scanDisabled: false },
    { phase: 'scanning', inputPath: DOC, ids: [], resets: 0, step: 'Step 2 · Preview' },
    { phase: 'preview', inputPath: DOC, ids: ['export-btn', 'reset-btn'], resets: 2 },
    { phase: 'exporting', inputPath: DOC, ids: [], resets: 0, step: 'Step 4 · Exporting' },
    { phase: 'done', inputPath: DOC, exportDir: '/out', ids: ['reveal-btn', 'reset-btn'], resets: 1 },
    { phase: 'error', errorMessage: 'x', ids: ['reset-btn'], resets: 1 },
  ];
  for (const { phase, ids, resets, scanDisabled, step, ...fields } of phases) {
    Object.assign(page.state, { phase, preview: null, ...fields });
    if (phase === 'preview') page.state.preview = view;
    page.render();
    assert.ok($('#app > header.app-header'), phase);
    assert.ok($('#app > main > section.card'), phase);
    assert.ok($('#app > footer.app-footer'), phase);
    for (const id of ids) assert.ok($(`#${id}`), `${phase}: #${id}`);
    const allIds = ['dropzone', 'scan-btn', 'export-btn', 'reveal-btn', 'reset-btn'];
    for (const id of allIds.filter((i) => !ids.includes(i))) assert.equal($(`#${id}`), null, `${phase}: no #${id}`);
    assert.equal($$('[id="reset-btn"]').length, resets, phase);
    if (scanDisabled !== undefined) assert.equal($('#scan-btn').disabled, scanDisabled, phase);
    if (step) {
      assert.equal($('.step-label').textContent, step);
      assert.equal($('.spinner').getAttribute('role'), 'status');
      assert.equal($('h2').textContent, '\u00a0 Reading your file…');
      assert.equal($('main button'), null, `${phase} offers no button`);
    }
  }
});

test('start sets the title and the brand tint and subscribes to drops', async () => {
  const { doc, $, fake } = await startPage();
  assert.equal(doc.title, 'Tarnvale');
  assert.equal(doc.documentElement.style.getPropertyValue('--tint'), '#3a6ea5');
  assert.ok($('#dropzone'));
  assert.equal(typeof fake.drop, 'function');

  const untinted = { ...manifest, brand: { endorsement: 'by Pellimore' } };
  const plain = await startPage({ m: untinted });
  assert.equal(plain.doc.documentElement.style.getPropertyValue('--tint'), '');
});

test('a failed drop subscription is logged and the dialog still chooses', async () => {
  const { $, lines, fake } = await startPage({ dragDrop: 'no drag events here', dialog: [DOC] });
  assert.equal(lines.warn.length, 1);
  $('#dropzone').click();
  await settle();
  assert.equal($('#dropzone .chosen').textContent, DOC);
  assert.equal(fake.calls.length, 1);
});

test('the drop zone opens the filtered file dialog on click, Enter and Space', async () => {
  const { dom, page, $, fake } = await startPage({ dialog: [null, DOC, '/other.qxp'] });
  $('#dropzone').click();
  await settle();
  assert.deepEqual(fake.calls[0], {
    kind: 'dialog',
    options: { multiple: false, directory: false, filters: [{ name: 'Supported files', extensions: ['qxd', 'qxt', 'qxp', 'qpt'] }] },
  });
  assert.equal(page.state.phase, 'idle', 'a cancelled dialog changes nothing');

  const enter = new dom.window.KeyboardEvent('keydown', { key: 'Enter', cancelable: true });
  $('#dropzone').dispatchEvent(enter);
  await settle();
  assert.equal(enter.defaultPrevented, true);
  assert.equal(page.state.phase, 'chosen');
  assert.equal(page.state.inputPath, DOC);
  assert.equal($('#scan-btn').disabled, false);

  page.state.dropMessage = { tone: 'warn', text: 'old warning' };
  page.render();
  $('#dropzone').dispatchEvent(new dom.window.KeyboardEvent('keydown', { key: ' ', cancelable: true }));
  await settle();
  assert.equal(page.state.inputPath, '/other.qxp');
  assert.equal(page.state.dropMessage, null);
  assert.equal($('#drop-msg').textContent, '');
});

test('a folder-mode manifest asks for a folder without filters', async () => {
  const folder = { ...manifest, inputMode: 'folder' };
  const { $, fake } = await startPage({ m: folder });
  $('#dropzone').click();
  await settle();
  assert.deepEqual(fake.calls[0].options, { multiple: false, directory: true });
});

test('drag notifications highlight the zone, and a drop chooses or warns', async () => {
  const { doc, page, $, fake } = await startPage({ state: { phase: 'chosen', inputPath: DOC } });
  fake.drop({ payload: { type: 'enter', paths: ['/a.txt'] } });
  assert.ok($('#dropzone').classList.contains('drag-over'));
  assert.equal($('#dropzone').getAttribute('aria-dropeffect'), 'copy');
  fake.drop({ payload: { type: 'leave' } });
  assert.ok(!$('#dropzone').classList.contains('drag-over'));
  assert.equal($('#dropzone').hasAttribute('aria-dropeffect'), false);

  fake.drop({ payload: { type: 'over' } });
  fake.drop({ payload: { type: 'drop', paths: ['/home/kim/notes.txt'] } });
  assert.equal(page.state.phase, 'chosen');
  assert.equal(page.state.inputPath, DOC);
  assert.ok(!$('#dropzone').classList.contains('drag-over'));
  assert.equal(
    $('#drop-msg p.drop-msg.warn').textContent,
    "“notes.txt” is a .txt file. Tarnvale reads .qxd, .qxt, .qxp or .qpt files — drop one of those and it'll open straight away.",
  );

  fake.drop({ payload: { type: 'drop', paths: ['/a/one.txt', '/a/Two.QXD', '/a/three.qxd'] } });
  assert.equal(page.state.inputPath, '/a/Two.QXD');
  assert.equal(
    $('#drop-msg p.drop-msg.info').textContent,
    'You dropped 3 files — this one is the .qxd one, so that\'s the one being used: “Two.QXD”.',
  );
  assert.equal(doc.activeElement, $('#dropzone'));

  fake.drop({ payload: { type: 'drop', paths: ['/b/single.qpt'] } });
  assert.equal(page.state.inputPath, '/b/single.qpt');
  assert.equal(page.state.dropMessage, null);

  fake.drop({ type: 'drop', paths: [] });
  assert.equal(page.state.inputPath, '/b/single.qpt');
  assert.match($('#drop-msg p.warn').textContent, /^Nothing came through with that drop\./);
});

test('drops are ignored entirely once the choose screen is gone', async () => {
  const { page, $, fake } = await startPage({ state: { phase: 'scanning', inputPath: DOC } });
  fake.drop({ payload: { type: 'enter', paths: ['/x.qxd'] } });
  fake.drop({ payload: { type: 'drop', paths: ['/x.qxd'] } });
  assert.equal(page.state.inputPath, DOC);
  assert.equal(page.state.phase, 'scanning');
  assert.equal(page.state.dropMessage, null);
  assert.equal($('.drag-over'), null);
});

test('drops outside the drop zone are refused, on it they are not', async () => {
  const { dom, $ } = await startPage();
  const outside = new dom.window.Event('dragover', { bubbles: true, cancelable: true });
  $('footer').dispatchEvent(outside);
  assert.equal(outside.defaultPrevented, true);
  const stray = new dom.window.Event('drop', { bubbles: true, cancelable: true });
  $('header').dispatchEvent(stray);
  assert.equal(stray.defaultPrevented, true);

  const enter = new dom.window.Event('dragenter', { bubbles: true, cancelable: true });
  $('#dropzone').dispatchEvent(enter);
  assert.ok($('#dropzone').classList.contains('drag-over'));
  const leave = new dom.window.Event('dragleave', { bubbles: true });
  $('#dropzone').dispatchEvent(leave);
  assert.ok(!$('#dropzone').classList.contains('drag-over'));
});

test('a preview asks for the run, previews the first 8 of 12 pictures, then discards and shows it', async () => {
  const pictures = Array.from({ length: 12 }, (_, i) => `${STAGING}/Brochure/pictures/pic-${i + 1}.bmp`);
  const outputs = [`${STAGING}/Brochure/pictures/cover.pict`, ...pictures, `${STAGING}/Brochure/pictures/logo.wmf`];
  const thumbs = pictures.slice(0, 8).map((p, i) => ({
    sourcePath: p,
    name: `pic-${i + 1}.bmp`,
    dataUrl: 'data:image/jpeg;base64,/9j/',
    width: 240,
    height: 160,
  }));
  const { page, $, $$, fake, lines } = await startPage({
    state: { phase: 'chosen', inputPath: DOC },
    answers: {
      run_delvik: () => {
        assert.equal(page.state.phase, 'scanning');
        assert.ok($('.spinner'));
        return previewAnswer(outputs);
      },
      make_thumbnails: () => thumbs,
    },
  });
  $('#scan-btn').click();
  await settle();

  assert.deepEqual(fake.commands(), ['run_delvik', 'make_thumbnails', 'discard_preview_staging']);
  assert.deepEqual(fake.calls[0].args, { inputPath: DOC, exportDir: null, phase: 'preview' });
  assert.deepEqual(fake.calls[1].args, { paths: pictures.slice(0, 8), maxEdge: 240 });
  assert.equal(page.state.phase, 'preview');
  assert.equal(page.state.snippet, null);
  assert.equal(page.state.proof.totalFound, 12);
  assert.match(lines.log[0], /^\[preview\] visual proof: 8\/12 thumbnails in \d+ms$/);

  assert.equal($('.headline').textContent, 'Read “Brochure.qxd”: 2 pages, 1 text story, 0 images.');
  assert.equal($$('.proof-gallery figure').length, 8);
  assert.equal($('.proof-gallery img').getAttribute('alt'), 'Picture 1 of 12 recovered from your file');
  assert.equal($('.integrity-card h2').textContent, '✓ Your original is untouched — checksum verified (SHA-256 3f2a9c0d81b7… identical before and after the scan).');
  const limitations = $$('section.card').find((card) => card.querySelector('h2').textContent === "What this tool can't do yet");
  assert.deepEqual([...limitations.querySelectorAll('ul.highlights li')].map((li) => li.textContent), manifest.limitations);
  assert.equal($$('[id="reset-btn"]').length, 2);
  assert.ok($('#export-btn'));
});

test('a text output is read for the snippet before the discard; no picture means no thumbnails', async () => {
  const txt = `${STAGING}/Brochure/Brochure.txt`;
  const { page, $, fake } = await startPage({
    state: { phase: 'chosen', inputPath: DOC },
    answers: { run_delvik: previewAnswer([txt, `${STAGING}/Brochure/pictures/cover.pict`]), read_text_snippet: 'Spring sale\nEvery Saturday' },
  });
  await page.runPreview();
  assert.deepEqual(fake.commands(), ['run_delvik', 'read_text_snippet', 'discard_preview_staging']);
  assert.deepEqual(fake.calls[1].args, { path: txt, maxChars: 500 });
  assert.equal($('blockquote.snippet').textContent, 'Spring sale\nEvery Saturday');
  assert.equal($('.proof-block'), null);
});

test('rejected snippet and thumbnail calls leave them out of the preview', async () => {
  const outputs = [`${STAGING}/a.txt`, `${STAGING}/p.bmp`];
  const { page, $ } = await startPage({
    state: { phase: 'chosen', inputPath: DOC },
    answers: {
      run_delvik: previewAnswer(outputs),
      read_text_snippet: () => Promise.reject('Could not read the recovered text: gone'),
      make_thumbnails: () => Promise.reject('Could not resolve the app folder: gone'),
    },
  });
  await page.runPreview();
  assert.equal(page.state.phase, 'preview');
  assert.equal(page.state.snippet, null);
  assert.deepEqual(page.state.proof.thumbs, []);
  assert.equal(page.state.proof.totalFound, 1);
  assert.equal($('.snippet'), null);
  assert.equal($('.proof-block'), null);
});

test('a preview that recovers nothing shows the friendly error and discards', async () => {
  const bad = entry({ status: 'not_quarkxpress', integrity_note: 'This is a PDF file, not a QuarkXPress document.' });
  const { page, $, fake } = await startPage({
    state: { phase: 'chosen', inputPath: DOC },
    answers: { run_delvik: delvikResult({ exitCode: 3, reportJson: reportText([bad]) }) },
  });
  await page.runPreview();
  assert.deepEqual(fake.commands(), ['run_delvik', 'discard_preview_staging']);
  assert.equal(page.state.phase, 'error');
  assert.equal($('.friendly-error p').textContent, 'This is a PDF file, not a QuarkXPress document.');
  assert.equal($('#reset-btn').textContent, 'Try a different file');
});

test('a rejected preview run shows the shell sentence inside the page own', async () => {
  const cases = [
    {
      rejection: () => Promise.reject(`The chosen item no longer exists: ${DOC}`),
      message: `In plain terms: the delvik tool couldn't start (The chosen item no longer exists: ${DOC}).`,
    },
    {
      rejection: () => {
        throw new Error('bridge gone');
      },
      message: "In plain terms: the delvik tool couldn't start (bridge gone).",
    },
  ];
  for (const { rejection, message } of cases) {
    const { page, $, fake } = await startPage({ state: { phase: 'chosen', inputPath: DOC }, answers: { run_delvik: rejection } });
    await page.runPreview();
    assert.deepEqual(fake.commands(), ['run_delvik', 'discard_preview_staging']);
    assert.equal(page.state.phase, 'error');
    assert.equal(page.state.preview, null);
    assert.equal($('.friendly-error p').textContent, message);
    assert.equal($('#reset-btn').textContent, 'Start over');
  }
});

test('an export runs into the chosen folder, and the done screen reveals it', async () => {
  let exportArgs;
  const { page, $, fake } = await startPage({
    dialog: [null, '/Users/kim/Recovered'],
    answers: {
      run_delvik: (args) => {
        exportArgs = args;
        assert.equal(page.state.phase, 'exporting');
        assert.equal($('.step-label').textContent, 'Step 4 · Exporting');
        return delvikResult({ exportDir: args.exportDir, reportJson: 'not read' });
      },
    },
    state: { phase: 'preview', inputPath: DOC, preview: { ok: true, integrity: [], limitations: [], exportPreview: [] } },
  });
  $('#export-btn').click();
  await settle();
  assert.deepEqual(fake.calls[0], { kind: 'dialog', options: { directory: true, multiple: false } });
  assert.equal(page.state.phase, 'preview', 'a cancelled folder dialog leaves the preview');
  assert.ok($('#export-btn'));

  await page.runExport();
  assert.deepEqual(exportArgs, { inputPath: DOC, exportDir: '/Users/kim/Recovered', phase: 'export' });
  assert.equal(page.state.phase, 'done');
  assert.equal(page.state.exportDir, '/Users/kim/Recovered');
  assert.equal($('.done-banner').textContent, '✓ Exported — and your original is still untouched');
  assert.equal($('.hint strong').textContent, '/Users/kim/Recovered');
  assert.ok(page.state.preview, 'the preview view stays until the reset');

  $('#reveal-btn').click();
  await settle();
  assert.deepEqual(fake.calls.at(-1), { kind: 'invoke', command: 'reveal_in_folder', args: { path: '/Users/kim/Recovered' } });
  assert.equal(page.state.phase, 'done');
  assert.ok(!fake.commands().includes('discard_preview_staging'), 'an export does not discard');
});

test('an unfinished or rejected export shows the generic error', async () => {
  const cases = [
    {
      answer: delvikResult({ exitCode: 3, stderr: 'Nothing was exported.\nsecond line' }),
      message: "In plain terms: the export run didn't finish cleanly. Nothing was exported.",
    },
    {
      answer: delvikResult({ exitCode: 1, stderr: '' }),
      message: "In plain terms: the export run didn't finish cleanly. ",
    },
    {
      answer: () => Promise.reject('Could not create the export folder: Permission denied'),
      message: "In plain terms: the export couldn't run (Could not create the export folder: Permission denied).",
    },
  ];
  for (const { answer, message } of cases) {
    const { page, $ } = await startPage({
      dialog: ['/out'],
      answers: { run_delvik: answer },
      state: { phase: 'preview', inputPath: DOC, preview: { ok: true } },
    });
    await page.runExport();
    assert.equal(page.state.phase, 'error');
    assert.equal(page.state.exportDir, null);
    assert.equal($('.friendly-error p').textContent, message);
  }
});

test('a rejected reveal changes nothing', async () => {
  const { page, $ } = await startPage({
    answers: { reveal_in_folder: () => Promise.reject('That folder no longer exists.') },
    state: { phase: 'done', inputPath: DOC, exportDir: '/gone' },
  });
  $('#reveal-btn').click();
  await settle();
  assert.equal(page.state.phase, 'done');
  assert.ok($('#reveal-btn'));
});

test('every reset button clears the state and discards the working folder', async () => {
  for (const index of [0, 1]) {
    const { page, $$, fake } = await startPage({
      state: {
        phase: 'preview',
        inputPath: DOC,
        preview: { ok: true, integrity: [], limitations: [], exportPreview: [] },
        snippet: 's',
        proof: { thumbs: [], totalFound: 0 },
        dropMessage: { tone: 'info', text: 'x' },
      },
      answers: { discard_preview_staging: () => Promise.reject('Could not resolve the app folder: x') },
    });
    $$('[id="reset-btn"]')[index].click();
    await settle();
    assert.deepEqual(page.state, {
      phase: 'idle',
      inputPath: null,
      preview: null,
      snippet: null,
      proof: null,
      exportDir: null,
      errorMessage: null,
      dropMessage: null,
    });
    assert.deepEqual(fake.commands(), ['discard_preview_staging']);
    assert.equal($$('#scan-btn')[0].disabled, true);
  }
});
