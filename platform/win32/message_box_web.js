// The page's side of MessageBoxA (message_box_web.cpp): a <dialog> with the title, the text and
// the buttons that the type asks for. Return presses the default button, Escape the last one
// (No, Cancel, or the only one), as the native boxes do. Where the page cannot show a dialog the
// text goes to the console and the result is 0, as when a native box cannot be shown. The
// program resumes with the answer through callUserCallback, so that a program that ends after the
// box (its exit() unwinding as an ExitStatus) leaves no uncaught exception on the page.
mergeInto(LibraryManager.library, {
  deluge_message_box__deps: ['$Asyncify', '$callUserCallback'],
  deluge_message_box: function(text, caption, type) {
    var message = UTF8ToString(text), title = UTF8ToString(caption);
    return Asyncify.handleSleep(function(wakeUp) {
      new Promise(function(resolve) {
        var dialog = document.createElement('dialog');
        if (!dialog.showModal) {
          err(title + ': ' + message);
          resolve(0);
          return;
        }
        var sets = [[['OK', 1]], [['OK', 1], ['Cancel', 2]], [['Abort', 3], ['Retry', 4], ['Ignore', 5]],
                    [['Yes', 6], ['No', 7], ['Cancel', 2]], [['Yes', 6], ['No', 7]], [['Retry', 4], ['Cancel', 2]]];
        var buttons = sets[type & 0x0F] || sets[0];
        var chosen = (type & 0x200) ? 2 : (type & 0x100) ? 1 : 0;
        if (chosen >= buttons.length) chosen = 0;
        dialog.className = 'deluge-box';
        dialog.setAttribute('aria-labelledby', 'deluge-box-title');
        var heading = document.createElement('h1');
        heading.id = 'deluge-box-title';
        heading.textContent = title;
        var paragraph = document.createElement('p');
        paragraph.textContent = message;
        var row = document.createElement('div');
        row.className = 'deluge-box-buttons';
        dialog.append(heading, paragraph, row);
        function answer(result) {
          dialog.close();
          dialog.remove();
          resolve(result);
        }
        var elements = buttons.map(function(button) {
          var element = document.createElement('button');
          element.type = 'button';
          element.textContent = button[0];
          element.addEventListener('click', function() { answer(button[1]); });
          row.append(element);
          return element;
        });
        dialog.addEventListener('cancel', function(event) {
          event.preventDefault();
          answer(buttons[buttons.length - 1][1]);
        });
        dialog.addEventListener('keydown', function(event) {
          if (event.key !== 'Enter') return;
          event.preventDefault();
          answer(buttons[chosen][1]);
        });
        document.body.append(dialog);
        dialog.showModal();
        elements[chosen].focus();
      }).then(function(result) {
        callUserCallback(function() { wakeUp(result); });
      });
    });
  },
});
