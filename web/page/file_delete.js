// Each kept file of the panel's list has a button that deletes it from the program's folder.
const fileList = document.getElementById('file-list');

function addDeleteButton(item) {
  const link = item.querySelector('a');
  if (!link || item.querySelector('button')) return;
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = 'Delete';
  button.setAttribute('aria-label', 'Delete ' + link.download);
  button.addEventListener('click', () => {
    if (!confirm(`Delete ${link.download} from ${program}'s folder?`)) return;
    FS.unlink(home + '/' + link.download);
    item.remove();
  });
  item.append(' ', button);
}

new MutationObserver(() => fileList.querySelectorAll('li').forEach(addDeleteButton))
  .observe(fileList, { childList: true });
