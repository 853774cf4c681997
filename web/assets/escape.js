// Every text the screens insert into markup goes through escapeHtml. The
// apostrophe stays as it is: every attribute value is written between double
// quotes.

const REPLACEMENTS = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
};

export function escapeHtml(text) {
  if (text === null || text === undefined) return '';
  return String(text).replace(/[&<>"]/g, (c) => REPLACEMENTS[c]);
}
