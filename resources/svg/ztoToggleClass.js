// Switches the class token t on the element whose id is e, as classList
// does: whole tokens only, so "b-click" and "ab-click" never mix.
function ztoToggleClass(e,t){
  var n=document.getElementById(e);
  if(n){
    n.classList.toggle(t);
  }
}
