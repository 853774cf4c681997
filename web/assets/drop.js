// Which dropped path becomes the input, and the sentences shown when a drop
// brings nothing usable. Pure functions of the paths and the manifest.

// The last component of a path, split at "/" or "\"; the whole path when
// that component is empty (a path ending in a separator).
export function baseName(path) {
  const text = String(path ?? '');
  const cut = Math.max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
  const last = text.slice(cut + 1);
  return last === '' ? text : last;
}

// The lower-case text after the last "." of a name's last component. A name
// without a dot, or whose only dot is its first character (".qxd"), has no
// extension.
export function extensionOf(name) {
  const text = String(name ?? '');
  const cut = Math.max(text.lastIndexOf('/'), text.lastIndexOf('\\'));
  const last = text.slice(cut + 1);
  const dot = last.lastIndexOf('.');
  if (dot <= 0) return '';
  return last.slice(dot + 1).toLowerCase();
}

// ".qxd, .qxt, .qxp or .qpt": each extension with one leading dot.
export function extensionList(extensions) {
  const dotted = (extensions ?? []).map((e) => {
    const text = String(e);
    return text.startsWith('.') ? text : `.${text}`;
  });
  if (dotted.length === 0) return '';
  if (dotted.length === 1) return dotted[0];
  return `${dotted.slice(0, -1).join(', ')} or ${dotted[dotted.length - 1]}`;
}

// A manifest list of extensions as compared: without a leading dot, lower case.
export function normaliseExtensions(extensions) {
  if (!Array.isArray(extensions)) return [];
  return extensions.map((e) => String(e).replace(/^\./, '').toLowerCase());
}

function acceptedExtensions(manifest) {
  return Array.isArray(manifest?.acceptedExtensions) ? manifest.acceptedExtensions : [];
}

// The first dropped path, in the order given, that the page accepts; null
// when there is none.
export function pickDropped(paths, manifest) {
  const list = Array.isArray(paths) ? paths : [];
  const accepted = normaliseExtensions(acceptedExtensions(manifest));
  if (manifest?.inputMode === 'folder' || accepted.length === 0) {
    return list.length > 0 ? list[0] : null;
  }
  const found = list.find((p) => accepted.includes(extensionOf(p)));
  return found === undefined ? null : found;
}

export function dropRejectionText(paths, manifest) {
  const list = Array.isArray(paths) ? paths : [];
  const product = manifest?.productName ?? '';
  const extensions = extensionList(acceptedExtensions(manifest));
  if (list.length === 0) {
    return `Nothing came through with that drop. ${product} reads ${extensions} files — try dragging one over again.`;
  }
  const tail = `${product} reads ${extensions} files — drop one of those and it'll open straight away.`;
  if (list.length > 1) {
    return `None of those ${list.length} files are ${extensions} files. ${tail}`;
  }
  const name = baseName(list[0]);
  const ext = extensionOf(list[0]);
  if (ext !== '') return `“${name}” is a .${ext} file. ${tail}`;
  return `“${name}” doesn't have a file type this tool recognises. ${tail}`;
}

// The note shown when several files were dropped and one of them was taken.
// A chosen path without an extension (a folder, or any path when every drop
// is accepted) is called the usable one rather than the "." one.
export function multiDropNote(count, chosenPath) {
  const ext = extensionOf(chosenPath);
  const kind = ext !== '' ? `.${ext}` : 'usable';
  return `You dropped ${count} files — this one is the ${kind} one, so that's the one being used: “${baseName(chosenPath)}”.`;
}
