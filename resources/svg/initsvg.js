// Runs on load of the root: opened from disk (not over http), items of the
// class "ztohideoffline" are hidden.
function initsvg(){
  if(document.location.href.substr(0,4).toLowerCase()!="http"){
    const c=document.getElementsByClassName("ztoitem ztohideoffline");
    for(let i=0;i<c.length;i++){
      c[i].style.display="none";
    }
  }
}
